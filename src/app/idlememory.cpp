/*
 * A repeating timer consults the caller's test on each tick before giving memory back.
 */
#include "app/idlememory.h"

#include "controls/largeblocks.h"

#include <QTimer>

namespace kestrova {

void returnMemoryWhileIdle(QObject* owner, std::function<bool()> idle)
{
    // Parented to owner, so the timer stops when owner is destroyed.
    auto* timer = new QTimer(owner);
    timer->setObjectName("IdleMemoryTimer");
    QObject::connect(timer, &QTimer::timeout, owner, [idle = std::move(idle)] {
        if (idle())
            returnFreeMemory();
    });
    timer->start(kIdleMemoryCheckMs);
}

} // namespace kestrova
