// The order a sound server's sources are offered in: the recorder takes the first by default,
// which must be a microphone, never the monitor of the speakers.
#include "controls/cameradevices.h"

#include <gtest/gtest.h>

using namespace kestrova;

namespace {
QStringList sourcesOf(const QList<AudioInputDevice>& devices)
{
    QStringList names;
    for (const AudioInputDevice& device : devices)
        names << device.source;
    return names;
}
} // namespace

TEST(SoundSources, TheDefaultComesFirstAndTheMonitorsLast)
{
    const QStringList server = {"alsa_output.pci.analog-stereo.monitor", "alsa_input.pci.analog-stereo",
                                "alsa_output.usb.headset.monitor", "alsa_input.usb.headset"};
    const struct {
        QString defaultSource;
        QStringList offered;
    } cases[] = {
        {"alsa_input.usb.headset", {"alsa_input.usb.headset", "alsa_input.pci.analog-stereo",
                                    "alsa_output.pci.analog-stereo.monitor", "alsa_output.usb.headset.monitor"}},
        {"", {"alsa_input.pci.analog-stereo", "alsa_input.usb.headset", "alsa_output.pci.analog-stereo.monitor",
              "alsa_output.usb.headset.monitor"}},
        // A coach who made a monitor the server's default records what the speakers play.
        {"alsa_output.usb.headset.monitor", {"alsa_output.usb.headset.monitor", "alsa_input.pci.analog-stereo",
                                             "alsa_input.usb.headset", "alsa_output.pci.analog-stereo.monitor"}},
    };
    QList<AudioInputDevice> devices;
    for (const QString& source : server)
        devices << AudioInputDevice{source, AudioKind::Pulse, source};
    for (const auto& c : cases)
        EXPECT_EQ(sourcesOf(orderedSoundSources(devices, c.defaultSource)), c.offered) << c.defaultSource.toStdString();
}
