/*
 * Carries out numeric tape commands, either on a simulated tape or on a real camcorder over
 * FireWire. The simulated tape moves straight to the state a command leads to, and a mutex guards
 * its state and log together. The FireWire path looks the device up by GUID on every call, sends
 * through a handle that lives just as long as that call, and turns status bits into the same state
 * numbers. Without KESTROVA_HAVE_AVC1394 that path answers -1.
 */
#include "controls/dvtape.h"

#include <memory>

#ifdef KESTROVA_HAVE_AVC1394
#include <libavc1394/avc1394.h>
#include <libavc1394/avc1394_vcr.h>
#include <libavc1394/rom1394.h>
#endif

namespace kestrova {

namespace {

// The state a command leaves the tape in; 0 for a code that is not a command.
long stateAfter(long code)
{
    switch (code) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 3;
    case 10:
    case 11:
        return 11;
    case 12:
        return 5;
    case 13:
        return 6;
    default:
        return 0;
    }
}

} // namespace

long VirtualTape::command(long code)
{
    std::lock_guard lock(mutex_);
    if (code == 0)
        return state_;
    const long next = stateAfter(code);
    // No command leads to a state numbered 0, so 0 can mark an unknown code. A code such as 7
    // returns here with the log and the state untouched.
    if (next == 0)
        return -1;
    log_ << code;
    state_ = next;
    return 0;
}

long VirtualTape::state() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

QList<long> VirtualTape::log() const
{
    std::lock_guard lock(mutex_);
    return log_;
}

void VirtualTape::reset()
{
    std::lock_guard lock(mutex_);
    state_ = 3;
    log_.clear();
}

VirtualTape& virtualCamcorderTape()
{
    static VirtualTape tape;
    return tape;
}

#ifdef KESTROVA_HAVE_AVC1394

namespace {

struct HandleCloser {
    void operator()(raw1394handle_t handle) const { raw1394_destroy_handle(handle); }
};
using Handle = std::unique_ptr<std::remove_pointer_t<raw1394handle_t>, HandleCloser>;

// The transport state in this system's numbers.
long stateOf(quadlet_t status)
{
    const quadlet_t transport = status & 0x0000FF00;
    // The low byte is read relative to the transport byte: the same mode value can mean different
    // things under play and under wind, so the transport is tested first.
    const quadlet_t mode = status & 0xFF;
    if (transport == AVC1394_VCR_RESPONSE_TRANSPORT_STATE_PLAY)
        return mode == AVC1394_VCR_OPERAND_PLAY_FORWARD_PAUSE ? 2 : 1;
    if (transport == AVC1394_VCR_RESPONSE_TRANSPORT_STATE_WIND) {
        if (mode == AVC1394_VCR_OPERAND_WIND_STOP)
            return 3;
        return mode == AVC1394_VCR_OPERAND_WIND_FAST_FORWARD ? 5 : 6;
    }
    return 11;
}

long send(raw1394handle_t handle, nodeid_t node, long code)
{
    switch (code) {
    case 0:
        return stateOf(avc1394_vcr_status(handle, node));
    case 1:
        avc1394_vcr_play(handle, node);
        return 0;
    case 2:
        avc1394_vcr_pause(handle, node);
        return 0;
    case 3:
        avc1394_vcr_stop(handle, node);
        return 0;
    case 10:
        avc1394_vcr_next(handle, node);
        return 0;
    case 11:
        avc1394_vcr_previous(handle, node);
        return 0;
    case 12:
        avc1394_vcr_forward(handle, node);
        return 0;
    case 13:
        avc1394_vcr_rewind(handle, node);
        return 0;
    default:
        return -1;
    }
}

} // namespace

long firewireTapeCommand(const QString& guid, long code)
{
    bool ok = false;
    const QString digits = guid.startsWith(QLatin1String("0x")) ? guid.mid(2) : guid;
    const quint64 wanted = digits.toULongLong(&ok, 16);
    // Text that is not hexadecimal ends here, before any port is opened.
    if (!ok)
        return -1;
    for (int port = 0; port < 4; ++port) {
        Handle handle(raw1394_new_handle_on_port(port));
        if (!handle)
            continue;
        const int nodes = raw1394_get_nodecount(handle.get());
        for (int n = 0; n < nodes; ++n) {
            // 0xffc0 addresses the local bus and the low six bits hold the node, so n = 2 gives
            // 0xffc2.
            const nodeid_t node = nodeid_t(0xffc0 | n);
            // The first match ends the search, and its handle closes after send has returned.
            if (rom1394_get_guid(handle.get(), node) == wanted)
                return send(handle.get(), node, code);
        }
    }
    return -1;
}

#else

long firewireTapeCommand(const QString&, long)
{
    return -1;
}

#endif

} // namespace kestrova
