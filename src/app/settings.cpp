#include "app/settings.h"

#include "controls/regularfile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace kestrova {

namespace {

QString storeKey(const QString& section, const QString& key)
{
    return section.toLower() + "/" + key.toLower();
}

// The size and time of the file as its last parse saw it: QSettings parses again only when
// these change, that is when another process wrote the file.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const QString& path)
{
    const QFileInfo info(path);
    return {info.exists(), info.size(), info.lastModified()};
}

QString refusalOf(const QString& path)
{
    if (fileKindOf(path) != FileKind::Other)
        return {};
    return QString("The settings file \"%1\" is not a file but a pipe, a device or a folder. The program "
                   "starts with its default settings and saves no settings. Remove it, or put the "
                   "settings file back in its place, and start the program again.")
        .arg(path);
}

// One application's settings file, parsed once per process. A pipe, a device or a folder in its
// place is neither opened nor replaced: reads give their defaults and writes are dropped. A link
// to a regular file is followed, and its target is what a write replaces.
class SettingsFile {
public:
    explicit SettingsFile(const QString& path) : path_(path) {}

    QString read(const QString& folded, const QString& defaultValue)
    {
        if (!inStep())
            return defaultValue;
        const QStringList spellings = store_->contains(folded) ? QStringList{folded} : otherSpellings_.value(folded);
        const QVariant value = spellings.isEmpty() ? QVariant() : store_->value(spellings.first());
        return value.isValid() ? value.toString() : defaultValue;
    }

    void write(const QString& folded, const QString& value)
    {
        if (!inStep())
            return;
        for (const QString& other : otherSpellings_.take(folded))
            store_->remove(other);   // one value per key, whatever its letter case
        store_->setValue(folded, value);
        store_->sync();
        parsed_ = stampOf(path_);   // what this write saved is indexed already
        // The write is saved; the later save QSettings queued would open the file unchecked.
        QCoreApplication::removePostedEvents(store_.get(), QEvent::UpdateRequest);
    }

    int keyWalks() const { return keyWalks_; }

private:
    // Whether the file may be used, with what the store holds brought up to date with the disk.
    bool inStep()
    {
        if (fileKindOf(path_) == FileKind::Other) {
            warnOnce();
            return false;
        }
        if (!store_)
            store_ = std::make_unique<QSettings>(path_, QSettings::IniFormat);
        const FileStamp now = stampOf(path_);   // before the parse: a later change is seen next time
        store_->sync();
        if (!(now == parsed_)) {
            parsed_ = now;
            indexSpellings();
        }
        return true;
    }

    // Keys typed by hand in another letter case, by their folded form: looked up once per parse,
    // not on every read of a key that is not stored.
    void indexSpellings()
    {
        ++keyWalks_;
        otherSpellings_.clear();
        for (const QString& stored : store_->allKeys())
            if (const QString folded = stored.toLower(); folded != stored)
                otherSpellings_[folded] << stored;
    }

    void warnOnce()
    {
        if (!warned_)
            qWarning("%s", qPrintable(refusalOf(path_)));
        warned_ = true;
    }

    const QString path_;
    std::unique_ptr<QSettings> store_;   // made once the file is known to be no pipe or device
    FileStamp parsed_;
    QHash<QString, QStringList> otherSpellings_;
    bool warned_ = false;
    int keyWalks_ = 0;
};

// The settings files of this process, by application, and the lock that guards them.
QMutex filesLock;
QHash<QString, SettingsFile*>& settingsFiles()
{
    // Never destroyed: a store that outlived Qt's own caches at exit could not close cleanly.
    static auto* files = new QHash<QString, SettingsFile*>;
    return *files;
}

SettingsFile& settingsFile(const QString& application)
{
    SettingsFile*& file = settingsFiles()[application];
    if (!file)
        file = new SettingsFile(settingsFilePath(application));
    return *file;
}

} // namespace

QString settingsFilePath(const QString& application)
{
    // Where QSettings keeps the user's INI file of organisation "Kestrova".
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Kestrova/" + application + ".ini";
}

QString settingsFileRefusal(const QString& application)
{
    return refusalOf(settingsFilePath(application));
}

int settingsKeyWalks(const QString& application)
{
    const QMutexLocker locked(&filesLock);
    return settingsFile(application).keyWalks();
}

QString readSetting(const QString& application, const QString& section, const QString& key,
                    const QString& defaultValue)
{
    const QMutexLocker locked(&filesLock);
    return settingsFile(application).read(storeKey(section, key), defaultValue);
}

void writeSetting(const QString& application, const QString& section, const QString& key,
                  const QString& value)
{
    const QMutexLocker locked(&filesLock);
    settingsFile(application).write(storeKey(section, key), value);
}

} // namespace kestrova
