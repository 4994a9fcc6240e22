#pragma once
// The per-user settings store: texts under application "Kestrova", section "settings".
// Keys ignore letter case; a write is visible to other running instances at once. The file is
// parsed once per process, and again only when another process changed it. Only a regular file
// (also through a link) is read, and a write replaces only a regular file or creates a missing
// one: a pipe, a device or a folder in its place gives the defaults and is never replaced.
// A write that cannot be saved (the file or its folder read-only, a link into a missing folder)
// is said once, in a notice naming the file, and its value is kept for the rest of the run.
#include <QString>

namespace kestrova {

QString readSetting(const QString& application, const QString& section, const QString& key,
                    const QString& defaultValue = QString());
void writeSetting(const QString& application, const QString& section, const QString& key,
                  const QString& value);

// Where the settings of `application` are kept.
QString settingsFilePath(const QString& application = "Kestrova");
// What to tell the coach when something other than a regular file is where the settings of
// `application` are kept; empty when the settings are in order.
QString settingsFileRefusal(const QString& application = "Kestrova");
// How many times this process walked the keys of `application`'s settings file to index their
// letter cases: once per parse, never per read (a walk of a large file takes seconds).
int settingsKeyWalks(const QString& application = "Kestrova");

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
