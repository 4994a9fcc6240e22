// A program that used the sound system ends without tearing its server connection down behind
// the back of libpulse's event loop (tests/support/pulselockcheck.cpp checks each such call).
#include "controls/audioplayback.h"
#include "support/waiting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

using kestrova::test::kPatienceMs;

// The body of the test below, run in a child process under the check: it connects to the sound
// server as the players and camera views do when they list the outputs, then ends.
TEST(ProgramEnd, DISABLED_ConnectsToTheSoundServer)
{
    if (kestrova::audioOutputNames().isEmpty())
        GTEST_SKIP() << "no sound output answers here";
}

TEST(ProgramEnd, EndsWithoutEndingTheSoundServerConnectionUnlocked)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", KESTROVA_PULSE_LOCK_CHECK);
    // A sanitized build loads its runtime after the preloaded check; the check needs none.
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=ProgramEnd.DISABLED_ConnectsToTheSoundServer"});
    ASSERT_TRUE(child.waitForFinished(kPatienceMs));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString err = QString::fromUtf8(child.readAllStandardError());
    if (out.contains("[  SKIPPED ]"))
        GTEST_SKIP() << "no sound server answers here";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString() << err.toStdString();
}
