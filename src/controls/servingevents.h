#pragma once
// Waiting on the window thread without blocking it.
#include <QEventLoop>

#include <functional>

namespace kestrova {

// Serves events (those `flags` let through) until `done` holds, looking every few milliseconds.
// Without an application object it only waits.
void serveEventsUntil(const std::function<bool()>& done,
                      QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

} // namespace kestrova
