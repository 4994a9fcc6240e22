#pragma once
// The virtual test devices (KESTROVA_TEST_DEVICES=1) come after whatever cameras, microphones,
// ALSA plugins and sound servers the machine has: a test that means one of them chooses it by
// name, never by its place in a list.
#include "controls/cameradevices.h"

#include <QList>
#include <QString>

namespace kestrova::test {

// The place of the first device called `name`, -1 when none is.
template <typename Device>
long placeOf(const QList<Device>& devices, const QString& name)
{
    for (qsizetype k = 0; k < devices.size(); ++k)
        if (devices[k].name == name)
            return long(k);
    return -1;
}

// Device numbers as the camera views, the audio recorder, the settings and vcxcapture count them.
inline long microphoneNumber(const QString& name) { return placeOf(audioInputDevices(), name); }
inline long cameraNumber(const QString& name) { return placeOf(cameraDevices(), name); }

} // namespace kestrova::test
