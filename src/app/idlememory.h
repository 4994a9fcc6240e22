#pragma once
// While the program is idle, the memory the allocator keeps free goes back to the system, so a
// window left open all day holds what it uses and no more.
#include <QObject>

#include <functional>

namespace kestrova {

constexpr int kIdleMemoryCheckMs = 3000;

// Every kIdleMemoryCheckMs while `owner` lives, returns the allocator's free memory to the
// system when `idle` says nothing is playing or recording (where frames come and go fastest).
void returnMemoryWhileIdle(QObject* owner, std::function<bool()> idle);

} // namespace kestrova
