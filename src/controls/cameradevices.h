#pragma once
// The capture devices of this system: cameras (V4L2 nodes with the capture capability, DV
// camcorders on FireWire) and audio inputs (PulseAudio, else ALSA). With KESTROVA_TEST_DEVICES=1
// virtual devices built from constant test sources are listed after the real ones, so capture
// runs for real without hardware. No FFmpeg types here. Window thread only.
#include "controls/videocapx.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrova {

enum class CameraKind { V4l2, Iec61883, Virtual };

// One capture format a virtual camera offers, with the source that produces it.
struct VirtualFormat {
    CaptureFormat format;
    const char* source;   // lavfi graph; a constant, never built from settings or user text
};

struct CameraDevice {
    QString name;
    CameraKind kind = CameraKind::V4l2;
    QString node;                      // V4L2: /dev/videoN; FireWire: the camcorder's GUID
    QList<VirtualFormat> virtualFormats; // virtual cameras only, first = default
    QStringList virtualInputs;         // virtual cameras only
    QStringList virtualStandards;      // virtual cameras only
    // Virtual cameras only: the FFmpeg encoder whose packets the camera delivers (a camcorder's
    // DV), for recordings that copy packets; null = raw pictures.
    const char* virtualPacketEncoder = nullptr;
};

enum class AudioKind { Pulse, Alsa, Virtual, Scripted };

struct AudioInputDevice {
    QString name;
    AudioKind kind = AudioKind::Pulse;
    QString source;                    // server source or ALSA name; the lavfi graph when virtual; the
                                       // device name when scripted (tests)
};

// An input chosen by its place in audioInputDevices() is kept by what it is: inputs that come
// and go (a headset plugged in, another program's sink and its monitor) move the others in the
// list. Empty for an index past the list.
std::optional<AudioInputDevice> audioInputAt(long index);
// Where `chosen` stands among the inputs listed now; the first (the default) when none was
// chosen or it is gone.
long audioInputIndexOf(const std::optional<AudioInputDevice>& chosen, const QList<AudioInputDevice>& inputs);

// The cameras, real ones first, in a stable order (V4L2 by node number, then FireWire).
// The lists are read afresh when the last reading is older than two seconds, or when
// KESTROVA_TEST_DEVICES changed since.
QList<CameraDevice> cameraDevices();
QList<AudioInputDevice> audioInputDevices();

// A sound server's sources in the order they are offered: its default source first, then the
// other inputs, then the monitors of its outputs (sources named "....monitor", which carry what
// the speakers play), each group in the server's order.
QList<AudioInputDevice> orderedSoundSources(const QList<AudioInputDevice>& sources, const QString& defaultSource);

// ALSA's capture PCMs (name = the hint's description, source = the PCM's name) as they are
// offered as microphones: ALSA's `default` first, then the cards' devices (names with CARD=),
// then the sound servers' PCMs (pulse, pipewire, jack), then any other PCM that records on its
// own (an OSS device, one the user defined), each group in ALSA's order. A PCM whose description
// names a plugin, converter, resampler, mixer or discarding is left out: it only wraps another
// PCM, or gives zeros.
QList<AudioInputDevice> alsaMicrophones(const QList<AudioInputDevice>& pcms);

// Whether KESTROVA_TEST_DEVICES=1 asks for the virtual devices.
bool testDevicesEnabled();

// Tests only: the virtual cameras listed in place of the built-in ones (a source that ends,
// for instance); an empty optional restores the built-in ones.
void setVirtualCamerasForTests(std::optional<QList<CameraDevice>> cameras);

// Tests only: the next listing reads the devices afresh, whatever the age of the last reading.
void rereadDevicesForTests();

} // namespace kestrova
