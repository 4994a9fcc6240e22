#pragma once
// The sound of a video file as 16-bit stereo PCM at 44.1 or 48 kHz, decoded in chunks from
// any time on. Not thread-safe: one owner at a time.
#include <QByteArray>
#include <QString>

#include <memory>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace kestrova {

class AudioDecoder {
public:
    static constexpr int kChannels = 2;
    static constexpr int kBytesPerFrame = kChannels * 2; // interleaved signed 16-bit

    AudioDecoder();
    ~AudioDecoder();
    // Opens the first audio stream of a regular local file; false when there is none.
    bool open(const QString& path);
    int sampleRate() const { return outRate_; } // 44100 for 44.1 kHz families, else 48000
    // The next chunk starts at `ms` (the part of the first decoded frame before it is dropped).
    bool seek(double ms);
    // The next chunk of PCM; empty at the end of the stream or on an error.
    QByteArray next();

private:
    // Each FFmpeg object with its own free function.
    struct Free {
        void operator()(AVFormatContext* p) const;
        void operator()(AVCodecContext* p) const;
        void operator()(SwrContext* p) const;
        void operator()(AVPacket* p) const;
        void operator()(AVFrame* p) const;
    };
    bool openCodec();
    bool openResampler();
    bool decodeFrame(); // the next frame into frame_; false at the end
    QByteArray convert();

    std::unique_ptr<AVFormatContext, Free> format_;
    std::unique_ptr<AVCodecContext, Free> codec_;
    std::unique_ptr<SwrContext, Free> resampler_;
    std::unique_ptr<AVPacket, Free> packet_;
    std::unique_ptr<AVFrame, Free> frame_;
    int stream_ = -1;
    int outRate_ = 48000;
    bool draining_ = false;      // the demuxer is at its end; the decoder is being emptied
    qint64 targetSample_ = 0;    // output samples before this are dropped (set by seek)
    qint64 position_ = -1;       // output sample of the next chunk's start; -1 = unknown
};

} // namespace kestrova
