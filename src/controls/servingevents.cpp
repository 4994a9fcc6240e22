/*
 * Polls a condition every 2 ms, from a timer in a nested event loop when an application object
 * exists and between short sleeps otherwise.
 */
#include "controls/servingevents.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <thread>

namespace kestrova {

void serveEventsUntil(const std::function<bool()>& done, QEventLoop::ProcessEventsFlags flags)
{
    // A condition that already holds returns without serving any event.
    if (done())
        return;
    if (!QCoreApplication::instance()) {
        while (!done())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return;
    }
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    look.start(2);
    loop.exec(flags);
}

} // namespace kestrova
