#pragma once
// The per-user settings store: texts under application "Kestrova", section "settings".
// Keys ignore letter case; a write is visible to other running instances at once.
#include <QString>

namespace kestrova {

QString readSetting(const QString& application, const QString& section, const QString& key,
                    const QString& defaultValue = QString());
void writeSetting(const QString& application, const QString& section, const QString& key,
                  const QString& value);

// The program's own section.
inline QString readSetting(const QString& key, const QString& defaultValue = QString())
{
    return readSetting("Kestrova", "settings", key, defaultValue);
}
inline void writeSetting(const QString& key, const QString& value)
{
    writeSetting("Kestrova", "settings", key, value);
}

} // namespace kestrova
