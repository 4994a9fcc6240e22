#pragma once
// One open video file being encoded: the FFmpeg muxer, encoder and scaler behind plain types.
#include "controls/codectable.h"

#include <QImage>
#include <QString>

#include <memory>

namespace kestrova {

struct DecodedFrame;

// The sound track written beside the video; no encoder means none.
struct AudioPlan {
    const char* encoder = nullptr;   // FFmpeg encoder name
    int sampleRate = 0;
    int channels = 0;
};

class VideoEncoder {
public:
    ~VideoEncoder();

    // Creates fileName and writes its header; null with *error set when that fails (the caller
    // removes whatever was created). Messages name `shownName`, the file the written one becomes.
    static std::unique_ptr<VideoEncoder> open(const OutputPlan& plan, const AudioPlan& audio,
                                              const QString& fileName, const QString& shownName, QString* error);
    // Scales the picture to the plan's size and format and encodes it as the next frame.
    bool write(const QImage& picture, QString* error);
    // Encodes a decoded frame as the next one: converted straight to the plan's format where its
    // colours allow, else through a picture as above.
    bool write(const DecodedFrame& frame, QString* error);
    // Appends interleaved signed 16-bit samples to the sound track (the plan's channel count).
    bool writeAudio(const qint16* samples, int sampleFrames, QString* error);
    // From now on a picture is refused (a full disk) once the file could not take it and still be
    // completed with its index, so that a recording cut short by the disk plays with its length.
    void keepRoomToComplete();
    // Flushes the encoders, writes the trailer and closes the file.
    bool finish(QString* error);

private:
    struct Private;
    explicit VideoEncoder(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

} // namespace kestrova
