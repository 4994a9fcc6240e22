#pragma once
// The virtual test devices (KESTROVA_TEST_DEVICES=1) come after whatever cameras, microphones,
// ALSA plugins and sound servers the machine has: a test that means one of them chooses it by
// name, never by its place in a list.
#include "controls/audioplayback.h"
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

// A sound server's sources come before the virtual devices and come and go as other tests make and
// drop sinks of their own, so a microphone's number counted here may mean another device to a tool
// started a moment later. While a test that hands such a number to another process holds this, the
// devices are listed, here and in that process, without a sound server (the virtual devices need
// none); the server and the lists are back as they were after it.
class DevicesListedWithoutSoundServer {
public:
    DevicesListedWithoutSoundServer()
        : had_(qEnvironmentVariableIsSet("PULSE_SERVER")), server_(qgetenv("PULSE_SERVER"))
    {
        // The process's own sound connects to its server once, at its first use: made now, it
        // keeps that server for the tests after this one.
        audioOutputNames();
        qputenv("PULSE_SERVER", "unix:/nonexistent/kestrova-devices-listed-without-a-server");
        rereadDevicesForTests();
    }
    ~DevicesListedWithoutSoundServer()
    {
        if (had_)
            qputenv("PULSE_SERVER", server_);
        else
            qunsetenv("PULSE_SERVER");
        rereadDevicesForTests();
    }
    DevicesListedWithoutSoundServer(const DevicesListedWithoutSoundServer&) = delete;
    DevicesListedWithoutSoundServer& operator=(const DevicesListedWithoutSoundServer&) = delete;

private:
    bool had_;
    QByteArray server_;
};

} // namespace kestrova::test
