/*
 * Checks how the sports radar program is started and what the user sees when that fails. The
 * fixture points PATH at a fresh temporary folder and records starts and messages through the
 * service hooks. A test puts a small script there or leaves the folder empty, calls the launcher,
 * and reads the hooks.
 */
#include "drawing/radarlaunch.h"

#include "app/services.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

// The radar program is looked up in the program folder, then on PATH; the test program's
// folder has none, so PATH decides.
class SportsRadar : public ::testing::Test {
protected:
    void SetUp() override
    {
        hooks = &installServiceHooks();
        // Saved before the assertion below: a failed assertion here skips the test body, but
        // TearDown still runs and puts this value back.
        savedPath = qgetenv("PATH");
        ASSERT_TRUE(folder.isValid());
        qputenv("PATH", folder.path().toUtf8());
    }
    void TearDown() override
    {
        qputenv("PATH", savedPath);
        removeServiceHooks();
    }
    QString installRadar()
    {
        const QString path = folder.path() + "/radvane";
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexit 0\n");
        file.close();
        // The owner's execute bit makes the script count as a program in a PATH lookup.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    ServiceHooks* hooks = nullptr;
    QByteArray savedPath;
    QTemporaryDir folder;
};

} // namespace

TEST_F(SportsRadar, StartsTheProgramWithoutArguments)
{
    const QString program = installRadar();
    EXPECT_TRUE(launchSportsRadar());
    ASSERT_EQ(hooks->starts.size(), 1);
    EXPECT_EQ(hooks->starts[0].program, program);
    EXPECT_TRUE(hooks->starts[0].arguments.isEmpty());
    EXPECT_TRUE(hooks->messages.isEmpty());
}

TEST_F(SportsRadar, AMissingProgramOnlyShowsTheMessage)
{
    EXPECT_FALSE(launchSportsRadar());
    EXPECT_TRUE(hooks->starts.isEmpty());
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages[0].text, kSportsRadarMissing);
    EXPECT_EQ(hooks->messages[0].title, "Kestrova!");
    EXPECT_EQ(hooks->messages[0].style, vbOKOnly);
}

TEST_F(SportsRadar, AProgramThatWillNotStartShowsTheMessage)
{
    // With the program in place the lookup succeeds, so the refusal comes from the start itself.
    installRadar();
    hooks->startSucceeds = false;
    EXPECT_FALSE(launchSportsRadar());
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages[0].text, kSportsRadarMissing);
}
