#pragma once
// Plays a lesson's voice file (16-bit PCM WAV) beside the video, in the lesson player and the
// lesson review, with the same commands as the video player. Its position is what is heard of
// it, which a sound server may hold seconds behind what it was given; without a sound device
// it keeps time on its own clock, so the position still follows play, pause and seeks. Every
// entry may be called again from inside another: a sink may run events while it starts or is
// destroyed.
#include "controls/heardcount.h"
#include "controls/looppasses.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kestrova {

class SoundSink;
class StandbyOutput;
class VideoCapX;
class VoiceSamples;

class VoicePlayer : public QObject {
    Q_OBJECT
public:
    explicit VoicePlayer(QObject* parent = nullptr);
    ~VoicePlayer() override;

    // Opens a WAV file; -1 when it is missing, not a regular file (a pipe is refused at once,
    // never waited on) or not 16-bit PCM, and errorString() says which. The previous voice is
    // closed either way; an empty name only closes.
    long OpenFile(const QString& fileName);
    QString errorString() const { return error_; }
    void CloseFile();
    bool isOpen() const { return durationMs_ > 0; }
    QString fileName() const { return fileName_; }
    void Play();
    void Pause();
    void SeekToMs(double ms);
    long PositionMs() const;
    long DurationMs() const { return durationMs_; }
    bool playing() const { return playing_; }
    qint64 soundPlayedUs() const;  // of the sound since the last play or seek; 0 when silent
    void SetVolume(long level);  // 0 .. 100
    void setDeviceIndex(long index);   // -1 the default output, else an index into the outputs now
    // While set, the voice loops over [fromMs, toMs) as it plays (silence fills a pass past its
    // end): at the loop's end it goes on from its start in the same sink, what is heard past the
    // end is held at `toMs`, and a seek to `fromMs` then turns to the next pass with no gap. An
    // empty range plays the voice through.
    void setLoopRangeMs(double fromMs, double toMs);
    // The time of the voice heard now, ms, while it plays: held where it started until the
    // output sounds the first sample. Empty without a sound, once all of it was heard, or when
    // the output fails.
    std::optional<double> heardMs() const;

private:
    void startSink();
    void stopSink();
    bool turnsToNextPass(double ms);

    QString fileName_;
    QString error_;             // why the last OpenFile failed
    QAudioFormat format_;
    qint64 dataStart_ = 0;      // byte offset of the samples in the file
    qint64 dataBytes_ = 0;
    long durationMs_ = 0;
    bool playing_ = false;
    double startMs_ = 0;        // position when the clock was last started
    QElapsedTimer clock_;
    QByteArray deviceId_;       // of the output chosen; empty: the default one
    qint64 sinkSoundUs_ = 0;    // of the voice the sink was given, from startMs_ to the end
    mutable HeardCount heard_;
    double volume_ = 0.95;
    std::optional<SoundLoop> loop_;
    std::unique_ptr<StandbyOutput> standby_; // holds the chosen output ready for the next start
    std::unique_ptr<SoundSink> sink_;        // playing source_
    std::shared_ptr<VoiceSamples> source_;   // read by sink_ on the sound server's thread
    quint64 sinkCommands_ = 0;      // sink starts and stops so far
};

// Lets the pictures of `video` follow what is heard of `voice` while both play, so that the
// voice is heard whole and in step however long the sound server holds it.
void keepPicturesWithVoice(VideoCapX& video, VoicePlayer& voice);

} // namespace kestrova
