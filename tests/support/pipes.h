#pragma once
// Named pipes for the tests of readers that must refuse one at once: opening a pipe for reading
// waits until another program opens it for writing, so a reader that tried would hang.
#include "support/waiting.h"

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova::test {

inline bool makePipe(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Runs `read` on this thread and says whether it returned by itself. Should it wait on the pipe
// at `pipe` for longer than `patienceMs`, the pipe is opened for writing and closed again (as
// often as it takes), so that the read sees an empty pipe and returns: the test then fails
// instead of hanging.
inline bool returnsWithoutAWriter(const QString& pipe, const std::function<void()>& read, int patienceMs = kPatienceMs)
{
    std::promise<void> returned;
    std::future<void> hasReturned = returned.get_future();
    std::atomic<bool> released{false};
    std::thread watcher([&] {
        if (hasReturned.wait_for(std::chrono::milliseconds(patienceMs)) == std::future_status::ready)
            return;
        released = true;
        const QByteArray name = QFile::encodeName(pipe);
        do {
            // Opens only while a reader waits on the pipe (ENXIO otherwise).
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        } while (hasReturned.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready);
    });
    read();
    returned.set_value();
    watcher.join();
    return !released;
}

} // namespace kestrova::test
