#pragma once
// The program's one connection to the sound server, through the server's own client library on a
// thread of its own (PipeWire's server speaks the same protocol). It lists the outputs as the
// server changes them, and when the server goes away it connects again, every second, to the
// server it first reached, so the sound comes back when the server does. Private to the media
// layer.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

struct pa_context;
struct pa_threaded_mainloop;

namespace kestrova {

struct SoundOutput {
    QByteArray id;          // the server's name of the output: kept while others come and go
    QString description;
};

class SoundServer : public QObject {
    Q_OBJECT
public:
    // Made, and connected, at the first use; that use waits for the first answer (at once when no
    // server is there). Lives as long as the program.
    static SoundServer& instance();

    QList<SoundOutput> outputs() const;   // in the server's order; empty while it is not connected
    QByteArray defaultOutputId() const;
    bool connected() const;

    // Runs `run` with the server's thread held, given the connection (null while there is none).
    // Never from the server's thread.
    void withContext(const std::function<void(pa_context*)>& run);

signals:
    // On the window thread: the server went away, and the sound with it.
    void lost();
    // On the window thread: a connection was made again after the server went away.
    void reconnected();

private:
    SoundServer();
    struct Private;
    Private* d_;   // lives as long as the program: the server's thread may call into it at exit
};

} // namespace kestrova
