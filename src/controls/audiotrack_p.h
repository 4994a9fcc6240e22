#pragma once
// The sound track of a file being written: the track of a video writer's file and of a camera
// recording. Private to the media layer.
#include "controls/avowners_p.h"
#include "controls/videoencoder.h"

#include <QString>

#include <vector>

namespace kestrova {

// The sound track of an open file: samples gathered into whole encoder frames, converted to the
// encoder's sample format and sent to the muxer, which interleaves them with the video by time.
class AudioTrack {
public:
    // `fileName` is the file its messages name.
    bool open(const AudioPlan& plan, AVFormatContext& format, const QString& fileName, QString* error);
    bool add(const qint16* samples, int sampleFrames, AVFormatContext& format, QString* error);
    // Encodes what is left (the encoder pads a short last frame) and flushes the encoder.
    bool finish(AVFormatContext& format, QString* error);

private:
    bool encodeChunk(int sampleFrames, AVFormatContext& format, QString* error);
    bool send(const AVFrame* input, AVFormatContext& format, QString* error);

    av::CodecPtr codec;
    AVStream* stream = nullptr;   // owned by the format context
    av::ResamplerPtr converter;
    av::FramePtr frame;
    av::PacketPtr packet;
    int channels = 0;
    QString shownName;            // the file messages name
    int chunk = 0;                // sample frames per encoder frame
    std::vector<qint16> pending;  // interleaved samples not yet encoded
    size_t pendingStart = 0;      // samples of `pending` already encoded
    int64_t nextSample = 0;       // pts of the next encoder frame, in samples
    int64_t priming = 0;          // samples by which the encoder's first packet starts early
    int64_t skip = 0;             // input samples still to leave out for the priming
};

} // namespace kestrova
