/*
 * Lists the cameras and sound inputs that can be captured from and keeps the last reading for a
 * short while. cameraDevices() and audioInputDevices() both go through snapshot(), which searches
 * /dev, sysfs and FFmpeg's device lists only when the stored reading no longer serves. Scripted
 * sound inputs live outside that store, in a registry with its own mutex, and are appended at each
 * call. The store has no lock, so listing and invalidating it belong on one thread.
 */
#include "controls/cameradevices.h"

#include "controls/avdevices_p.h"
#include "controls/scriptedsound_p.h"
#include "controls/v4l2query_p.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <mutex>
#include <utility>

namespace kestrova {

namespace {

// The comparison in snapshot() is strict: a reading exactly this old is already done again.
constexpr qint64 kListLifetimeMs = 2000;

// The ALSA PCMs of sound servers, by plugin type, in the order they are offered: the servers
// desktops run by default first.
const QStringList kSoundServerPcms = {"pulse", "pipewire", "jack"};

// A PCM whose description names one of these only wraps another PCM (a rate converter, a
// channel up- or down-mix, a DSP plugin) or makes zeros: it is no microphone of its own.
const QRegularExpression& wrapperDescription()
{
    // Compiled once, at the first call. The word boundaries make whole words count: "Mixer" and
    // "upmixing" match, "remixer" does not.
    static const QRegularExpression words(
        R"(\b(plug-?ins?|convert\w*|resampl\w*|(up|down)-?mix\w*|mix(er|ing)|discard\w*)\b)",
        QRegularExpression::CaseInsensitiveOption);
    return words;
}

enum class PcmGroup { Default, Card, Server, Other, Wrapper };

// `pcm.name` is the hint's description (the name shown), `pcm.source` the PCM's ALSA name.
PcmGroup pcmGroup(const AudioInputDevice& pcm)
{
    // The PCM's name is judged before its description, so a card's or server's PCM is kept even
    // when its description holds a wrapper word such as "mixer".
    if (pcm.source == "default")
        return PcmGroup::Default;
    if (pcm.source.contains("CARD="))
        return PcmGroup::Card;
    // The plugin type is what stands before the first colon; a name without a colon is its own
    // type.
    if (kSoundServerPcms.contains(pcm.source.section(':', 0, 0)))
        return PcmGroup::Server;
    return wrapperDescription().match(pcm.name).hasMatch() ? PcmGroup::Wrapper : PcmGroup::Other;
}

// The virtual sources are paced by realtime filters, so they deliver at the camera's rate. The
// camcorder films in 16:9, as DV does: its 720x480 pixels are wide (32:27).
const QList<CameraDevice>& builtInVirtualCameras()
{
    // Each format's size and rate repeat what its graph produces, so the two are changed together:
    // "29.97" stands for the graph's 30000/1001.
    static const QList<CameraDevice> cameras = {
        {"Test Camera A", CameraKind::Virtual, {},
         {{{640, 480, "30", "rgb24"}, "testsrc=size=640x480:rate=30,realtime"},
          {{320, 240, "30", "rgb24"}, "testsrc=size=320x240:rate=30,realtime"}},
         {"Test Pattern"}, {}},
        {"Test Camera B", CameraKind::Virtual, {},
         {{{720, 480, "30", "yuv420p"}, "smptebars=size=720x480:rate=30,realtime"}},
         {"Colour Bars"}, {}},
        {"Test DV Camcorder", CameraKind::Virtual, {},
         {{{720, 480, "29.97", "yuv411p"}, "testsrc2=size=720x480:rate=30000/1001,setsar=32/27,format=yuv411p,realtime"}},
         {"DV"}, {"NTSC"}, "dvvideo"},
    };
    return cameras;
}

// A 1 kHz tone, and silence for two seconds followed by a loud tone; both in blocks of 10 ms,
// so the loud onset starts a block.
const QList<AudioInputDevice>& virtualAudioInputs()
{
    // The doubled backslashes leave "\," in the graph, which keeps the commas inside the
    // expression from being read as separators between filters.
    static const QList<AudioInputDevice> inputs = {
        {"Test Tone", AudioKind::Virtual, "sine=frequency=1000:sample_rate=48000:samples_per_frame=480,arealtime"},
        {"Test Trigger", AudioKind::Virtual,
         "aevalsrc=exprs=if(lt(t\\,2)\\,0\\,0.8*sin(2*PI*1000*t)):sample_rate=48000:nb_samples=480,arealtime"},
    };
    return inputs;
}

// The scripts in the order they were set; each access holds the mutex.
struct ScriptedInputs {
    std::mutex mutex;
    QList<std::pair<QString, ScriptedSoundScript>> scripts;
};

ScriptedInputs& scriptedInputs()
{
    static ScriptedInputs inputs;
    return inputs;
}

// An empty optional means the built-in cameras, while an optional holding an empty list means no
// virtual cameras at all.
std::optional<QList<CameraDevice>>& virtualCamerasForTests()
{
    static std::optional<QList<CameraDevice>> cameras;
    return cameras;
}

// "video10" gives 10; a name with no plain number after "video" gives 0.
int nodeNumber(const QString& name)
{
    return name.mid(QStringLiteral("video").size()).toInt();
}

QList<CameraDevice> v4l2Cameras()
{
    // Device nodes are neither regular files nor folders: without QDir::System they would not be
    // listed.
    QStringList nodes = QDir("/dev").entryList({"video*"}, QDir::System | QDir::Files);
    // Sorted by number, since by name "video10" would come before "video2".
    std::sort(nodes.begin(), nodes.end(), [](const QString& a, const QString& b) { return nodeNumber(a) < nodeNumber(b); });
    QList<CameraDevice> cameras;
    for (const QString& node : nodes) {
        const QString path = "/dev/" + node;
        if (const std::optional<QString> card = v4l2::captureCardName(path))
            cameras << CameraDevice{*card, CameraKind::V4l2, path, {}, {}, {}};
    }
    return cameras;
}

// A file that cannot be opened reads as empty text, which the caller treats like a missing entry.
// Trimming drops the line end.
QString sysText(const QDir& folder, const QString& file)
{
    QFile text(folder.filePath(file));
    return text.open(QIODevice::ReadOnly) ? QString::fromUtf8(text.readAll()).trimmed() : QString();
}

// FireWire units that speak AV/C (specifier 0x00a02d) are DV camcorders.
QList<CameraDevice> firewireCamcorders()
{
    QList<CameraDevice> cameras;
    const QDir bus("/sys/bus/firewire/devices");
    for (const QString& entry : bus.entryList({"fw*"}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir device(bus.filePath(entry));
        const QString guid = sysText(device, "guid");
        // The GUID becomes the camera's node, so an entry without one could not be told apart
        // later.
        if (guid.isEmpty() || !sysText(device, "units").contains("0x00a02d"))
            continue;
        // With neither name readable only the joining space is left, which trims to nothing and
        // brings in the general name below.
        const QString name = (sysText(device, "vendor_name") + ' ' + sysText(device, "model_name")).trimmed();
        cameras << CameraDevice{name.isEmpty() ? QStringLiteral("DV Camcorder") : name, CameraKind::Iec61883, guid,
                                {}, {}, {}};
    }
    return cameras;
}

QList<AudioInputDevice> listedSources(const char* formatName, AudioKind kind)
{
    av::registerDevices();
    QList<AudioInputDevice> found;
    const AVInputFormat* format = av_find_input_format(formatName);
    AVDeviceInfoList* list = nullptr;
    // An input format missing from this FFmpeg and a failed listing both give an empty list, which
    // is what makes snapshot() turn from PulseAudio to ALSA.
    if (!format || avdevice_list_input_sources(format, nullptr, nullptr, &list) < 0) {
        avdevice_free_list_devices(&list);
        return found;
    }
    QString defaultSource;
    for (int i = 0; i < list->nb_devices; ++i) {
        const AVDeviceInfo* device = list->devices[i];
        const QString source = QString::fromUtf8(device->device_name);
        // FFmpeg gives -1 when there is no default device: no index matches then, and
        // defaultSource stays empty.
        if (i == list->default_device)
            defaultSource = source;
        const QString description = QString::fromUtf8(device->device_description);
        found << AudioInputDevice{description.isEmpty() ? source : description, kind, source};
    }
    avdevice_free_list_devices(&list);
    // ALSA's default is recognised by its PCM name instead, so defaultSource matters for the sound
    // server alone.
    return kind == AudioKind::Alsa ? alsaMicrophones(found) : orderedSoundSources(found, defaultSource);
}

struct Snapshot {
    QList<CameraDevice> cameras;
    QList<AudioInputDevice> audio;
    bool withTestDevices = false;   // whether the virtual devices were asked for at the reading
    QElapsedTimer age;
};

// The timer starts out invalid, so the first snapshot() reads the devices.
Snapshot& store()
{
    static Snapshot lists;
    return lists;
}

// The reference is to the one store, which a later call may refill; the public functions hand out
// copies.
const Snapshot& snapshot()
{
    Snapshot& lists = store();
    // isValid() comes first because elapsed() means nothing on a timer that was never started or
    // was invalidated.
    if (lists.age.isValid() && lists.age.elapsed() < kListLifetimeMs && lists.withTestDevices == testDevicesEnabled())
        return lists;
    lists.cameras = v4l2Cameras() + firewireCamcorders();
    lists.audio = listedSources("pulse", AudioKind::Pulse);
    // ALSA is asked only when the sound server offered nothing, so the two lists are never mixed.
    if (lists.audio.isEmpty())
        lists.audio = listedSources("alsa", AudioKind::Alsa);
    lists.withTestDevices = testDevicesEnabled();
    if (lists.withTestDevices) {
        lists.cameras += virtualCamerasForTests().value_or(builtInVirtualCameras());
        lists.audio += virtualAudioInputs();
    }
    // The age counts from the end of the reading, so slow devices do not use up its lifetime.
    lists.age.start();
    return lists;
}

} // namespace

// The default is tested before the monitor suffix, so a monitor that is the default still comes
// first. Sources a.monitor, b, c with default c become c, b, a.monitor.
QList<AudioInputDevice> orderedSoundSources(const QList<AudioInputDevice>& sources, const QString& defaultSource)
{
    QList<AudioInputDevice> first, inputs, monitors;
    for (const AudioInputDevice& device : sources) {
        if (!defaultSource.isEmpty() && device.source == defaultSource)
            first << device;
        else if (device.source.endsWith(".monitor"))
            monitors << device;
        else
            inputs << device;
    }
    return first + inputs + monitors;
}

// For example jack, hw:CARD=PCH, pulse, default become default, hw:CARD=PCH, pulse, jack.
QList<AudioInputDevice> alsaMicrophones(const QList<AudioInputDevice>& pcms)
{
    QList<AudioInputDevice> defaults, cards, servers, others;
    for (const AudioInputDevice& pcm : pcms) {
        switch (pcmGroup(pcm)) {
        case PcmGroup::Default: defaults << pcm; break;
        case PcmGroup::Card: cards << pcm; break;
        case PcmGroup::Server: servers << pcm; break;
        case PcmGroup::Other: others << pcm; break;
        case PcmGroup::Wrapper: break;
        }
    }
    // indexOf() finds every type here, as pcmGroup() let in only those of the list. The stable
    // sort keeps ALSA's order among PCMs of one type.
    std::stable_sort(servers.begin(), servers.end(), [](const AudioInputDevice& a, const AudioInputDevice& b) {
        return kSoundServerPcms.indexOf(a.source.section(':', 0, 0)) < kSoundServerPcms.indexOf(b.source.section(':', 0, 0));
    });
    return defaults + cards + servers + others;
}

// Read from the environment at each call; a value other than exactly "1" counts as off.
bool testDevicesEnabled()
{
    return qgetenv("KESTROVA_TEST_DEVICES") == "1";
}

QList<CameraDevice> cameraDevices()
{
    return snapshot().cameras;
}

// Scripted inputs come last and do not depend on the environment variable or the age of the
// reading: one just set is listed at once.
QList<AudioInputDevice> audioInputDevices()
{
    QList<AudioInputDevice> inputs = snapshot().audio;
    for (const QString& name : scriptedSoundInputNames())
        inputs.append({name, AudioKind::Scripted, name});
    return inputs;
}

std::optional<AudioInputDevice> audioInputAt(long index)
{
    const QList<AudioInputDevice> inputs = audioInputDevices();
    return index >= 0 && index < inputs.size() ? std::optional(inputs[index]) : std::nullopt;
}

// Compares kind and source, not the shown name, which two devices may share. The result is 0 for
// an empty list too, so it does not prove that an entry exists.
long audioInputIndexOf(const std::optional<AudioInputDevice>& chosen, const QList<AudioInputDevice>& inputs)
{
    for (qsizetype i = 0; chosen && i < inputs.size(); ++i)
        if (inputs[i].kind == chosen->kind && inputs[i].source == chosen->source)
            return long(i);
    return 0;
}

// Setting a name again replaces its script and moves it to the end of the list; an empty script
// only removes the name.
void setScriptedSoundInputForTests(const QString& name, ScriptedSoundScript script)
{
    ScriptedInputs& inputs = scriptedInputs();
    std::lock_guard lock(inputs.mutex);
    inputs.scripts.removeIf([&](const auto& entry) { return entry.first == name; });
    if (script)
        inputs.scripts.append({name, std::move(script)});
}

// The script is returned by value, so the caller uses it after the lock is released. An unknown
// name gives an empty one.
ScriptedSoundScript scriptedSoundInput(const QString& name)
{
    ScriptedInputs& inputs = scriptedInputs();
    std::lock_guard lock(inputs.mutex);
    for (const auto& [listed, script] : inputs.scripts)
        if (listed == name)
            return script;
    return {};
}

QStringList scriptedSoundInputNames()
{
    ScriptedInputs& inputs = scriptedInputs();
    std::lock_guard lock(inputs.mutex);
    QStringList names;
    for (const auto& entry : inputs.scripts)
        names << entry.first;
    return names;
}

// Without the reread, a recent reading would go on listing the previous virtual cameras until it
// expired.
void setVirtualCamerasForTests(std::optional<QList<CameraDevice>> cameras)
{
    virtualCamerasForTests() = std::move(cameras);
    rereadDevicesForTests();
}

// The stored lists stay as they are until the next snapshot() replaces them.
void rereadDevicesForTests()
{
    store().age.invalidate();
}

} // namespace kestrova
