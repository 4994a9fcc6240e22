#pragma once
// One camera recording: the pictures (or the device's own packets) a capture session offers go
// through a bounded queue to an encoder thread that writes them, with the sound of an audio
// input, into one AVI or ASF file. Both streams are timed from one steady clock. Private to the
// media layer; CameraView owns it on the window thread.
#include "controls/soundinput_p.h"
#include "controls/cameracapture_p.h"
#include "controls/picturecomposer.h"

#include <QSize>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace kestrova {

struct RecordingPlan {
    QString fileName;                       // ".wmv" writes ASF, anything else AVI
    int compressorIndex = -1;               // position in videoCompressorNames(); -1 uncompressed
    int audioCompressorIndex = -1;          // position in audioCompressorNames(); -1 the container's default
    std::optional<AudioInputDevice> audio;  // none: no sound track
    // A sound device that cannot be opened leaves the recording silent (soundUnavailable() says
    // why) instead of refusing it.
    bool silentWhenSoundFails = false;
    QSize size;                             // of the pictures offered
    AVRational sampleAspect{0, 1};          // the shape of their pixels; 0/1 square: the file shows them at it
    double framesPerSecond = 30;
    // Packets are copied unchanged with these parameters; null encodes pictures.
    const AVCodecParameters* copy = nullptr;
    // > 0: the recording ends by itself with the first picture this long after the start (or
    // a second later by the clock, when the pictures stop coming).
    double timeLimitSeconds = 0;
};

struct RecordingStats {
    // Once the recording ended, frames + dropped are the frames of the file.
    long frames = 0;      // pictures written into the recording so far (none waiting is counted)
    long dropped = 0;     // frame places no picture of their own filled (the camera or the machine fell
                          // behind): they repeat the picture before
    long elapsedMs = 0;   // since the start; frozen once the recording ended
    long queued = 0;      // pictures waiting for the encoder
};

class CameraRecorder : public FrameSink {
public:
    // Opens the sound device, creates the file (under a temporary name until it is finished)
    // and starts the clock; null with `error` set on failure. `ended` runs once on a worker
    // thread when the recording ends by itself (time limit, failure), after its file is
    // complete; its text says what failed, empty for the time limit. It is not called after
    // stop() has begun.
    static std::unique_ptr<CameraRecorder> start(const RecordingPlan& plan,
                                                 std::function<void(const QString&)> ended, QString* error);
    ~CameraRecorder() override;   // stops as stop() does

    bool wantsPackets() const override { return copying_; }
    void offerPicture(const QImage& picture, std::chrono::steady_clock::time_point captured,
                      double deviceSeconds) override;
    void offerPacket(const AVPacket& packet, std::chrono::steady_clock::time_point captured,
                     double deviceSeconds) override;

    // Laid over every picture from now on; none records the bare pictures.
    void setComposition(std::optional<Composition> composition);
    RecordingStats stats() const;
    // The instant the recording started, by the steady clock: its time limit counts from it, and
    // a picture captured before it is left out.
    std::chrono::steady_clock::time_point startedAt() const;
    // Ends the recording's time now, without waiting: no picture captured from now on is taken,
    // and stop() completes the file with the time until here. Recordings that end together (two
    // cameras) are all marked before the first is stopped, which may take a while.
    void markEnd();
    // Writes what is queued, completes and closes the file and puts it under its name; returns
    // when that is done. The file holds the time until markEnd() or else this call (or the time
    // limit, when that came first): the places no picture of its own came for repeat the picture
    // before. False when the file could not be completed (error() says why; the frames written
    // so far are kept). Later calls return the first one's result.
    bool stop();
    QString error() const;
    // Why the sound input stopped during the recording, which went on without it; empty if it
    // did not.
    QString soundFailure() const;
    // Why the recording has no sound although a sound input was chosen: it could not be opened
    // at the start. Empty when the recording takes sound, or was asked for none.
    QString soundUnavailable() const;
    // Once stopped: where the recording's file stands, its name when it was completed, else the
    // name it was kept under beside it; empty when it left no file.
    QString file() const;

private:
    struct Private;
    explicit CameraRecorder(std::unique_ptr<Private> d);
    void run();
    void audioArrived(AudioBlock block);

    std::unique_ptr<Private> d;
    bool copying_ = false;
};

} // namespace kestrova
