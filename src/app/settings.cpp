#include "app/settings.h"

#include <QSettings>

namespace kestrova {

namespace {
// A fresh store per call: no cache, so another process's write is seen at once.
QString storeKey(const QString& section, const QString& key)
{
    return section.toLower() + "/" + key.toLower();
}

// The stored spellings of a key in any letter case: the program writes lower case, a file
// edited by hand may not.
QStringList spellingsOf(const QSettings& store, const QString& folded)
{
    QStringList found;
    for (const QString& stored : store.allKeys())
        if (stored.compare(folded, Qt::CaseInsensitive) == 0)
            found << stored;
    return found;
}
} // namespace

QString readSetting(const QString& application, const QString& section, const QString& key,
                    const QString& defaultValue)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "Kestrova", application);
    const QString folded = storeKey(section, key);
    const QStringList spellings = store.contains(folded) ? QStringList{folded} : spellingsOf(store, folded);
    const QVariant value = spellings.isEmpty() ? QVariant() : store.value(spellings.first());
    return value.isValid() ? value.toString() : defaultValue;
}

void writeSetting(const QString& application, const QString& section, const QString& key,
                  const QString& value)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "Kestrova", application);
    const QString folded = storeKey(section, key);
    for (const QString& other : spellingsOf(store, folded))
        store.remove(other);   // one value per key, whatever its letter case
    store.setValue(folded, value);
    store.sync();
}

} // namespace kestrova
