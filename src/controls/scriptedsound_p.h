#pragma once
// Sound devices played by a test script: a source gives blocks of interleaved signed 16-bit
// samples on the reader's worker, as a device driver would, and may end, fail to open, or block
// in a read that never returns. A scripted device is listed among the sound inputs while its
// script is set. Private to the media layer; tests set the scripts.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kestrova {

class ScriptedSoundSource {
public:
    virtual ~ScriptedSoundSource() = default;
    virtual int sampleRate() const = 0;   // Hz
    virtual int channels() const = 0;     // 1 or 2
    // The next block into `samples` (resized by the source); false when the device has ended.
    // Runs on the reader's worker and may wait as long as the device would.
    virtual bool read(std::vector<qint16>& samples) = 0;
};

// A new source each time the device is opened; null when it cannot be opened.
using ScriptedSoundScript = std::function<std::shared_ptr<ScriptedSoundSource>()>;

// Lists a device `name` played by `script`; an empty script removes it.
void setScriptedSoundInputForTests(const QString& name, ScriptedSoundScript script);
// The script of the listed device `name`; empty when there is none.
ScriptedSoundScript scriptedSoundInput(const QString& name);
// The names of the scripted devices, in the order they were set.
QStringList scriptedSoundInputNames();

} // namespace kestrova
