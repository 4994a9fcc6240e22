#pragma once
// A sound server of the test's own (PulseAudio with a null sink, on a socket in a folder of its
// own), which the test can stop and start again on the same socket, as a desktop's server
// restarts on an update. Nothing runs when the machine has no `pulseaudio`.
#include "support/testvideo.h"
#include "support/waiting.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace kestrova::test {

class PrivateSoundServer {
public:
    static constexpr const char* kSink = "kestrova_private_sink";

    static bool available()
    {
        return !QStandardPaths::findExecutable("pulseaudio").isEmpty() && !QStandardPaths::findExecutable("pactl").isEmpty();
    }
    PrivateSoundServer() { start(); }
    ~PrivateSoundServer() { stop(); }
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    QString address() const { return "unix:" + dir_.filePath("native"); }

    // Starts the server and waits until it answers; false when it did not.
    bool start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", dir_.path());
        environment.insert("XDG_RUNTIME_DIR", dir_.path());
        environment.insert("XDG_CONFIG_HOME", dir_.filePath("config"));
        server_.setProcessEnvironment(environment);
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start("pulseaudio", {"--daemonize=no", "--system=false", "-n", "--exit-idle-time=-1", "--disallow-exit",
                                     "--log-target=file:" + dir_.filePath("log"), "-L",
                                     "module-native-protocol-unix socket=" + dir_.filePath("native") + " auth-anonymous=1",
                                     "-L", QString("module-null-sink sink_name=") + kSink});
        return waitUntil([&] { return answers() || server_.state() == QProcess::NotRunning; }) && answers();
    }

    // Ends the server at once, as a crash or a restart would.
    void stop()
    {
        if (server_.state() == QProcess::NotRunning)
            return;
        server_.kill();
        server_.waitForFinished(-1);
    }

    // Runs `pactl` with `arguments` against this server and gives what it printed.
    QString pactl(const QStringList& arguments) const
    {
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PULSE_SERVER", address());
        run.setProcessEnvironment(environment);
        run.start("pactl", arguments);
        run.waitForFinished(kPatienceMs);
        return run.exitCode() == 0 ? QString::fromUtf8(run.readAllStandardOutput()) : QString();
    }

    bool answers() const { return !pactl({"info"}).isEmpty(); }

private:
    QTemporaryDir dir_;
    QProcess server_;
};

} // namespace kestrova::test
