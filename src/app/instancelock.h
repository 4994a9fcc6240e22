#pragma once
// The single-instance lock: an exclusive lock on an open file, held until released or until
// the process ends (a crashed process releases it too, because the system closes its files).
#include <QString>

namespace kestrova {

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock() { release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Opens (creating, never truncating) `filePath` and locks it exclusively without waiting.
    // False when another holder has it or the file cannot be opened.
    bool acquire(const QString& filePath);
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace kestrova
