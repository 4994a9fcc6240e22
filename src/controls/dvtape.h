#pragma once
// The transport of a DV camcorder's tape. Command codes: 0 reads the state, 1 play, 2 pause,
// 3 stop, 10/11 step forward/back, 12 fast forward, 13 rewind. States read with 0: 1 playing,
// 2 paused, 3 stopped, 5 winding forward, 6 rewinding, 11 stepping; -1 no tape transport.
// No FFmpeg or FireWire types here.
#include <QList>
#include <QString>

#include <mutex>

namespace kestrova {

// The tape of the virtual "Test DV Camcorder": a state machine that remembers every command
// (state reads excepted) in order. One tape for the process, as the camcorder is one device.
class VirtualTape {
public:
    long command(long code);         // the state for 0; 0 for a command carried out, -1 unknown
    long state() const;
    QList<long> log() const;         // the commands sent, oldest first
    void reset();                    // stopped, empty log

private:
    mutable std::mutex mutex_;
    long state_ = 3;
    QList<long> log_;
};

VirtualTape& virtualCamcorderTape();

// Sends `code` to the FireWire camcorder with this GUID (as /sys gives it, "0x..."); -1 when
// no such device answers or this build has no FireWire control.
long firewireTapeCommand(const QString& guid, long code);

} // namespace kestrova
