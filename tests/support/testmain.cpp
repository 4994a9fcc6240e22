// Entry point of every test program: headless Qt, and folders of its own for the drive root,
// the settings, the runtime files and temporary files, so tests never touch the user's files.
#include "controls/processend.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include <execinfo.h>
#include <unistd.h>

namespace {
// A test program that dies on a signal (an abort, a bad access) prints its stack first, so that a
// rare crash in a long run can be traced from the run's output. Left to the sanitizers where
// they are built in: their own reports say more.
void printStackAndDie(int signal)
{
    const char header[] = "\n*** fatal signal, the stack (addresses: addr2line -f -C -e <program>):\n";
    (void)!write(STDERR_FILENO, header, sizeof header - 1);
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void printStackOnFatalSignals()
{
#ifndef __SANITIZE_ADDRESS__
    void* warmUp[1];
    backtrace(warmUp, 1); // loads what backtrace needs now, not inside the handler
    for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, printStackAndDie);
#endif
}

int runTests(int argc, char* argv[])
{
    // A screen of a given size and dpi may be asked for ("offscreen:configfile=screen.json").
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir sandbox(QDir::tempPath() + "/kestrova-test-XXXXXX");
    const QByteArray root = sandbox.path().toUtf8();
    QDir(sandbox.path()).mkpath("drive");
    QDir(sandbox.path()).mkpath("config");
    QDir(sandbox.path()).mkpath("tmp");
    QDir(sandbox.path()).mkpath("runtime");
    QFile::setPermissions(sandbox.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("KESTROVA_DRIVE_ROOT", root + "/drive");
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("TMPDIR", root + "/tmp");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Kestrova");
    QApplication::setApplicationName("Kestrova");
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
} // namespace

int main(int argc, char* argv[])
{
    printStackOnFatalSignals();
    kestrova::endProcess(runTests(argc, argv));
}
