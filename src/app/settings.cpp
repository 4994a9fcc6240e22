#include "app/settings.h"

#include "app/services.h"
#include "controls/regularfile.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <memory>
#include <utility>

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

QString saveFailureOf(const QString& path)
{
    return QString("The settings cannot be saved in \"%1\": the file or its folder cannot be written. The options "
                   "changed keep their new values until the program ends, and are saved once the file can be "
                   "written again.")
        .arg(path);
}

// Says `notice` in a message that waits for no answer where a window can show one; a tool says
// it on its error output.
void tell(const QString& notice)
{
    qWarning("%s", qPrintable(notice));
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    const auto show = [notice] { showNotice(notice, vbOKOnly | vbExclamation); };
    if (QThread::currentThread() == app->thread())
        show();
    else
        QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
}

// One application's settings file, parsed once per process. A pipe, a device or a folder in its
// place is neither opened nor replaced: reads give their defaults and writes are dropped. A link
// to a regular file is followed, and its target is what a write replaces. A write that cannot be
// saved (the file or its folder read-only, or a link into a missing folder) is kept here for the
// rest of the run and saved with the next save that succeeds.
class SettingsFile {
public:
    explicit SettingsFile(const QString& path) : path_(path) {}

    QString read(const QString& folded, const QString& defaultValue)
    {
        if (!inStep())
            return defaultValue;
        if (const auto kept = unsaved_.constFind(folded); kept != unsaved_.cend())
            return *kept;
        const QStringList spellings = store_->contains(folded) ? QStringList{folded} : otherSpellings_.value(folded);
        const QVariant value = spellings.isEmpty() ? QVariant() : store_->value(spellings.first());
        return value.isValid() ? value.toString() : defaultValue;
    }

    // What to tell the coach: the first write that could not be saved since the last that was.
    QString write(const QString& folded, const QString& value)
    {
        if (!inStep())
            return {};
        for (const QString& other : otherSpellings_.take(folded))
            store_->remove(other);   // one value per key, whatever its letter case
        store_->setValue(folded, value);
        store_->sync();
        parsed_ = stampOf(path_);   // what this write saved is indexed already
        // The write is done with; the later save QSettings queued would open the file unchecked.
        QCoreApplication::removePostedEvents(store_.get(), QEvent::UpdateRequest);
        return keepIfUnsaved(folded, value);
    }

    int keyWalks() const { return keyWalks_; }

private:
    QString keepIfUnsaved(const QString& folded, const QString& value)
    {
        if (store_->status() == QSettings::NoError) {
            unsaved_.clear();   // saved with this write
            saveFailureTold_ = false;
            return {};
        }
        unsaved_.insert(folded, value);
        if (std::exchange(saveFailureTold_, true))
            return {};
        return saveFailureOf(path_);
    }

    // A store keeps the first error it met for good: a fresh one, given what is still unsaved,
    // tells whether the next save succeeds.
    void renewStore()
    {
        store_ = std::make_unique<QSettings>(path_, QSettings::IniFormat);
        for (auto kept = unsaved_.cbegin(); kept != unsaved_.cend(); ++kept)
            store_->setValue(kept.key(), kept.value());
    }

    // Whether the file may be used, with what the store holds brought up to date with the disk.
    bool inStep()
    {
        if (fileKindOf(path_) == FileKind::Other) {
            warnOnce();
            return false;
        }
        if (!store_ || store_->status() != QSettings::NoError)
            renewStore();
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
    QHash<QString, QString> unsaved_;   // written while the file could not be saved
    bool warned_ = false;
    int keyWalks_ = 0;
    bool saveFailureTold_ = false;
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
    QString notice;
    {
        const QMutexLocker locked(&filesLock);
        notice = settingsFile(application).write(storeKey(section, key), value);
    }
    if (!notice.isEmpty())
        tell(notice);
}

} // namespace kestrova
