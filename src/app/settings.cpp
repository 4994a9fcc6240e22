#include "app/settings.h"

#include <QSettings>

namespace kestrova {

namespace {
// A fresh store per call: no cache, so another process's write is seen at once.
QString storeKey(const QString& section, const QString& key)
{
    return section.toLower() + "/" + key.toLower();
}
} // namespace

QString readSetting(const QString& application, const QString& section, const QString& key,
                    const QString& defaultValue)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "Kestrova", application);
    const QVariant value = store.value(storeKey(section, key));
    return value.isValid() ? value.toString() : defaultValue;
}

void writeSetting(const QString& application, const QString& section, const QString& key,
                  const QString& value)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "Kestrova", application);
    store.setValue(storeKey(section, key), value);
    store.sync();
}

} // namespace kestrova
