// Settings written by hand keep the letter case the person typed; the program still reads them,
// and its own write replaces them.
#include "app/settings.h"

#include <QSettings>

#include <gtest/gtest.h>

using namespace kestrova;

TEST(SettingsCase, KeysTypedInAnyCaseAreReadAndReplacedByTheProgramsWrite)
{
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, "Kestrova", "Kestrova");
        store.clear();
        store.setValue("Settings/AutoRecord", "True");
        store.setValue("settings/LessonFPS", " 12");
        store.sync();
    }
    EXPECT_EQ(readSetting("AutoRecord", "False"), "True");
    EXPECT_EQ(readSetting("autorecord", "False"), "True");
    EXPECT_EQ(readSetting("LessonFPS", "8"), " 12");

    writeSetting("AutoRecord", "False");
    EXPECT_EQ(readSetting("AUTORECORD", "True"), "False");
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "Kestrova", "Kestrova");
    EXPECT_EQ(store.allKeys().filter("autorecord", Qt::CaseInsensitive).size(), 1);
}
