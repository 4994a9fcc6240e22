#pragma once
// libavdevice's inputs (v4l2, iec61883, lavfi, pulse, alsa) registered once per process.
extern "C" {
#include <libavdevice/avdevice.h>
}

#include <mutex>

namespace kestrova::av {

inline void registerDevices()
{
    static std::once_flag once;
    std::call_once(once, [] { avdevice_register_all(); });
}

} // namespace kestrova::av
