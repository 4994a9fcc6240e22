// The order the sound inputs are offered in: the recorder takes the first by default, which must
// be a microphone, never the monitor of the speakers nor an ALSA plugin that only wraps a device.
#include "controls/audiorecorder.h"
#include "controls/cameradevices.h"
#include "support/devicenames.h"
#include "support/scriptedsound.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace kestrova;

namespace {
// One field of each device, in the list's order.
QStringList fieldsOf(const QList<AudioInputDevice>& devices, QString AudioInputDevice::*field = &AudioInputDevice::source)
{
    QStringList values;
    for (const AudioInputDevice& device : devices)
        values << device.*field;
    return values;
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
        EXPECT_EQ(fieldsOf(orderedSoundSources(devices, c.defaultSource)), c.offered) << c.defaultSource.toStdString();
}

// ALSA's PCMs as FFmpeg lists them (the last line of each description) on a desktop with the ALSA
// plugins, a sound card and PipeWire: the microphones are ALSA's default, the card's devices and
// the sound servers, then the other devices; the converters, mixers and plugins that only wrap
// another PCM, and the PCM that gives zeros, are left out.
TEST(SoundSources, AlsaOffersTheDefaultTheCardsAndTheServersButNoWrapper)
{
    const QList<std::pair<QString, QString>> listed = {
        {"null", "Discard all samples (playback) or generate zero samples (capture)"},
        {"lavrate", "Rate Converter Plugin Using Libav/FFmpeg Library"},
        {"samplerate", "Rate Converter Plugin Using Samplerate Library"},
        {"speexrate", "Rate Converter Plugin Using Speex Resampler"},
        {"jack", "JACK Audio Connection Kit"},
        {"oss", "Open Sound System"},
        {"pipewire", "PipeWire Sound Server"},
        {"pulse", "PulseAudio Sound Server"},
        {"speex", "Plugin using Speex DSP (resample, agc, denoise, echo, dereverb)"},
        {"upmix", "Plugin for channel upmix (4,6,8)"},
        {"vdownmix", "Plugin for channel downmix (stereo) with a simple spacialization"},
        {"headset", "Headset microphone"},   // one the user defined
        {"default", "Default ALSA Output (currently PipeWire Media Server)"},
        {"sysdefault:CARD=PCH", "Default Audio Device"},
        {"front:CARD=PCH,DEV=0", "Front output / input"},
        {"dsnoop:CARD=PCH,DEV=0", "Direct sample snooping device"},
        {"hw:CARD=PCH,DEV=0", "Direct hardware device without any conversions"},
        {"plughw:CARD=PCH,DEV=0", "Hardware device with all software conversions"},
    };
    QList<AudioInputDevice> pcms;
    for (const auto& [source, description] : listed)
        pcms << AudioInputDevice{description, AudioKind::Alsa, source};
    EXPECT_EQ(fieldsOf(alsaMicrophones(pcms)),
              (QStringList{"default", "sysdefault:CARD=PCH", "front:CARD=PCH,DEV=0", "dsnoop:CARD=PCH,DEV=0",
                           "hw:CARD=PCH,DEV=0", "plughw:CARD=PCH,DEV=0", "pulse", "pipewire", "jack", "oss",
                           "headset"}));
}

namespace {

// An ALSA configuration of the test's own, in place of the machine's: plugin PCMs with hints as the
// ALSA plugins describe them, a sound server's PCM, an OSS device, ALSA's default (listed last,
// a null PCM, which records zeros) and, as user hints, a card's capture device and its
// surround output (IOID Output). ALSA adds the card's name as a first line; FFmpeg keeps the last.
constexpr char kAlsaConfig[] = R"conf(
pcm.null { type null hint { show on description "Discard all samples (playback) or generate zero samples (capture)" } }
pcm.lavrate { type null hint { show on description "Rate Converter Plugin Using Libav/FFmpeg Library" } }
pcm.upmix { type null hint { show on description "Plugin for channel upmix (4,6,8)" } }
pcm.pulse { type null hint { show on description "PulseAudio Sound Server" } }
pcm.oss { type null hint { show on description "Open Sound System" } }
pcm.default { type null hint { show on description "Default Audio Device" } }
namehint.pcm {
    surround "surround51:CARD=Desk,DEV=0|Desk Mic, USB Audio
5.1 Surround output to Front, Center, Rear and Subwoofer speakers|IOIDOutput"
    capture "hw:CARD=Desk,DEV=0|Desk Mic, USB Audio
Direct hardware device without any conversions|IOIDInput"
}
)conf";

// Environment variables set for one test and put back after it.
class ScopedEnvironment {
public:
    void set(const char* name, const QByteArray& value)
    {
        saved_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

private:
    struct Saved {
        const char* name;
        bool wasSet;
        QByteArray value;
    };
    std::vector<Saved> saved_;
};

// ALSA lists the microphones, as on a machine whose sound server is not running: the pulse
// server asked for is a socket that does not exist. The virtual devices are on.
class AlsaMicrophones : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QFile config(folder.filePath("asound.conf"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(kAlsaConfig);
        config.close();
        environment.set("ALSA_CONFIG_PATH", config.fileName().toLocal8Bit());
        environment.set("PULSE_SERVER", ("unix:" + folder.filePath("no-server")).toLocal8Bit());
        environment.set("KESTROVA_TEST_DEVICES", "1");
        rereadDevicesForTests();
    }
    void TearDown() override { rereadDevicesForTests(); }

    QTemporaryDir folder;
    ScopedEnvironment environment;   // put back before the next test reads the lists
};

} // namespace

TEST_F(AlsaMicrophones, TheDefaultComesFirstThenTheCardThenTheServerThenTheVirtualOnes)
{
    EXPECT_EQ(fieldsOf(audioInputDevices(), &AudioInputDevice::name),
              (QStringList{"Default Audio Device", "Direct hardware device without any conversions",
                           "PulseAudio Sound Server", "Open Sound System", "Test Tone", "Test Trigger"}));
}

// A microphone chosen from a longer list (one unplugged since, or a stored choice) gives way to
// the default: the recorder records from ALSA's default.
TEST_F(AlsaMicrophones, ARecorderWhoseDeviceIsGoneRecordsFromTheDefault)
{
    const std::unique_ptr<AudioRecorder> recorder = createAudioRecorderComponent();
    {
        test::ScriptedMicrophone unplugged("Unplugged Microphone");
        ASSERT_TRUE(recorder->SetDevice(test::microphoneNumber("Unplugged Microphone")));
    }
    EXPECT_EQ(recorder->GetDeviceName(recorder->GetDevice()), "Default Audio Device");
    recorder->SetFileName(QString());   // levels only
    EXPECT_TRUE(recorder->Start(2, 17640)) << recorder->lastError().toStdString();
    EXPECT_TRUE(recorder->Stop()) << recorder->lastError().toStdString();
}
