#pragma once
// The pieces of picture encoding every writer shares: the codec context a plan asks for, the
// frame it is fed, and the scaling of a picture into that frame. Private to the media layer.
#include "controls/avowners_p.h"
#include "controls/codectable.h"

#include <QImage>
#include <QRect>
#include <QString>

namespace kestrova {
class DiskRoomClaim;
}

namespace kestrova::av {

// Sets *error to `message` and returns false, so that failures read as one line.
bool fail(QString* error, const QString& message);
// "what: FFmpeg's message for code".
QString ffmpegError(const QString& what, int code);

// A codec context set up for the plan (size, pixel format, rate as one tick per frame, quality);
// not yet opened.
CodecPtr makeCodecContext(const OutputPlan& plan, const AVCodec* codec, bool globalHeader);

// A frame with buffers in the codec's size and pixel format; null when out of memory.
FramePtr makeFrame(const AVCodecContext& codec);

// A scaler kept for one picture size; made anew when the size changes. (FFmpeg's own cache
// check fails for the full-range JPEG formats and would make it anew for every picture.)
struct PictureScaler {
    ScalerPtr context;
    QSize source;
    QSize target;
};

// Scales the picture into `area` of `frame` (black around it).
bool scalePictureInto(const QImage& picture, AVFrame& frame, QRect area, PictureScaler& scaler, QString* error);

// A sound codec context for `encoder` at the rate and channel count, fed in its preferred sample
// format with one tick per sample; not yet opened, no bit rate set.
CodecPtr makeSoundCodecContext(const AVCodec& encoder, int sampleRate, int channels, bool globalHeader);

// Opens `codec` with `encoder` and adds a stream for it to `format`, with the codec's parameters,
// time base and (for pictures) frame rate and pixel shape; null with *error set on failure.
AVStream* openEncoderStream(AVFormatContext& format, AVCodecContext& codec, const AVCodec& encoder, QString* error);

// Whether the file `format` writes, `frames` pictures into it, can take `bytes` more and still be
// completed: room stays for its index (an entry for each picture and the sound that goes with
// it), its closing records and `kept` bytes more, beside the room the other files on its disk
// keep (`room` is the file's claim on its disk, and keeps what this file needs). `waiting` is
// what may wait in the muxer to be interleaved, not yet in the file; near a full disk that is
// written first, so that the room left is known exactly. A recording ends when this is false, so
// that what it holds plays everywhere.
bool roomToComplete(AVFormatContext& format, DiskRoomClaim& room, qint64 bytes, int64_t frames, qint64 kept = 0,
                    qint64 waiting = 0);

// The sample format to feed a sound encoder: s16 when it takes it (no conversion), else its first.
AVSampleFormat sampleFormatFor(const AVCodec& encoder);

} // namespace kestrova::av
