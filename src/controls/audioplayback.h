#pragma once
// The open file's sound through the chosen output device: a worker decodes ahead into a small
// PCM queue that a sink on the sound server pulls from. Silent, never an error, without a device or a sound
// stream. The object and its sink live on the window thread. Every entry may be called again
// from inside another: a sink may run events while it starts or is destroyed.
#include "controls/looppasses.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace kestrova {

class AudioDecoder;
class StandbyOutput;

// The names of the sound outputs, in the order that setDeviceIndex counts them.
QStringList audioOutputNames();
// Calls `run` on the window thread of `context`, while it lives, whenever the sound server the
// program plays to goes away: the players go on without sound until it comes back.
void onSoundOutputGone(QObject* context, std::function<void()> run);
// What the coach is told then.
QString soundOutputGoneText();

class AudioPlayback : public QObject {
    Q_OBJECT
public:
    explicit AudioPlayback(QObject* parent = nullptr);
    ~AudioPlayback() override;

    void setFile(const QString& path); // "" = no sound; stops
    void setDeviceIndex(long index);   // -1 the default output, else an index into the outputs now
    void setMuted(bool muted);
    void setVolume(double volume);     // 0 .. 1
    void start(double fromMs);         // (re)starts the sound at a time of the file, ms
    void stop();
    // The pictures ended with the sound: nothing more of it is heard, but its sink is kept a
    // while, so that a start right after (the next pass of a loop) carries on in it.
    void end();
    bool isRunning() const { return stream_ != nullptr; }
    qint64 soundPlayedUs() const;      // of the sound since the last start; 0 when silent
    // The time of the file whose sound is heard now, ms, from the last start until its last
    // sample has been heard: held at the start until the output sounds the first one. Empty when
    // nothing plays, the output failed, all the sound was heard, or the output sounded nothing
    // new for HeardCount::kSilentOutputMs.
    std::optional<double> heardMs();
    // While set, the sound loops over [fromMs, toMs) of the file: on reaching its end it goes on
    // from its start in the same sink, and what is heard past the end of a pass is held at
    // `toMs` until a start at `fromMs` turns to the next pass, which then follows with no gap.
    void setLoop(std::optional<SoundLoop> loop) { loop_ = loop; }
    const std::optional<SoundLoop>& loop() const { return loop_; }

signals:
    // The sound server came back after it went away: a sound that plays is started again.
    void outputBack();

private:
    struct Stream;
    bool ensureDecoder();
    std::unique_ptr<Stream> carriedStream();
    bool turnsToNextPass(double fromMs);

    QString path_;
    bool decoderTried_ = false;             // opened at the first start, once per file
    std::shared_ptr<AudioDecoder> decoder_; // used by the feeder thread while it runs
    QByteArray deviceId_;                   // of the output chosen; empty: the default one
    bool muted_ = false;
    double volume_ = 1.0;
    std::optional<SoundLoop> loop_;

    std::unique_ptr<StandbyOutput> standby_; // holds the chosen output ready for the next start
    std::unique_ptr<Stream> stream_;        // the sound playing, if any
    std::unique_ptr<Stream> ended_;         // a sink whose sound ended, kept for the next start
    quint64 commands_ = 0;                  // starts, stops and ends so far: a start that another
                                            // command overtook does not keep its sound
};

} // namespace kestrova
