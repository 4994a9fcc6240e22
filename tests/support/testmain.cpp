// Entry point of every test program: headless Qt, and folders of its own for the drive root,
// the settings and temporary files, so tests never touch the user's files.
#include <QApplication>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char* argv[])
{
    // A screen of a given size and dpi may be asked for ("offscreen:configfile=screen.json").
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir sandbox(QDir::tempPath() + "/kestrova-test-XXXXXX");
    const QByteArray root = sandbox.path().toUtf8();
    QDir(sandbox.path()).mkpath("drive");
    QDir(sandbox.path()).mkpath("config");
    QDir(sandbox.path()).mkpath("tmp");
    qputenv("KESTROVA_DRIVE_ROOT", root + "/drive");
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("TMPDIR", root + "/tmp");
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Kestrova");
    QApplication::setApplicationName("Kestrova");
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
