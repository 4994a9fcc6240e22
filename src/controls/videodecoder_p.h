#pragma once
// Decodes one video stream starting at key frames of the frame index and names every decoded
// frame by its index in presentation order.
#include "controls/avowners_p.h"
#include "controls/framebuffers_p.h"

#include <QString>

namespace kestrova::av {

class FrameIndex;

class VideoDecoder {
public:
    // `threads`: decoder threads, 0 = one per core. `index` must outlive the decoder.
    bool open(AVFormatContext* format, int stream, const FrameIndex* index, int threads, QString* error);
    void close();

    // Places the demuxer at seek point `point` (or earlier) and empties the decoder. Decoding
    // then starts at the first seek point read, which startPoint() names once a frame is out.
    bool seekTo(int64_t point);
    // Continues on a freshly opened demuxer of the same file, from its start.
    void restartOn(AVFormatContext* format);
    // The next frame in presentation order and its index; null at the end of the stream.
    FramePtr next(int64_t* index);
    // The seek point decoding started from after the last seek, and its first frame; -1 before.
    int64_t startPoint() const { return startPoint_; }
    int64_t startIndex() const { return startIndex_; }
    // Threads decode the frames after the one handed out meanwhile (frame threading is on).
    bool decodesAhead() const;
    // Memory for `bytes` more of decoded frames, made ready ahead (FrameBufferPool::reserve).
    void reserveFrameMemory(size_t bytes) { framePool_.reserve(bytes); }

private:
    bool sendNextPacket();
    bool acceptAsStart(const AVPacket& packet);
    int64_t identify(const AVFrame& frame);
    int64_t count(const AVFrame& frame);
    FramePtr repeatShown(int64_t* index);
    FramePtr decodeNext(int64_t* index);

    AVFormatContext* format_ = nullptr; // owned by the frame source
    const FrameIndex* index_ = nullptr;
    int stream_ = -1;
    bool byteSeek_ = false;   // MPEG program and transport streams: seek to packet positions
    FrameBufferPool framePool_; // the decoder's pictures; outlives codec_
    CodecPtr codec_;
    PacketPtr packet_;
    bool awaitingKey_ = true; // after a seek, packets before the first key packet are skipped
    bool flushed_ = false;    // the end of the stream was sent to the decoder
    int64_t startPoint_ = -1;
    int64_t startIndex_ = -1;
    // Counting mode (no presentation times): every packet sent carries its decode position as
    // its dts, so a frame out tells which packet pushed it out of the decoder.
    int64_t order_ = 0;       // decode position of the next packet sent
    int64_t counter_ = -1;    // index of the next frame out; -1 until the key frame is out
    // The last picture out, handed out again for the frames that repeat it.
    FramePtr shown_;
    int64_t shownIndex_ = -1;
};

} // namespace kestrova::av
