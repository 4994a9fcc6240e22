#include "controls/videoencoder.h"

#include "controls/decodedframe_p.h"
#include "controls/encoderparts_p.h"
#include "controls/imageconvert_p.h"
#include "controls/mediainput_p.h"
#include "controls/videoencoderinput_p.h"

#include <QFile>

#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace kestrova {

namespace {

using av::CodecPtr;
using av::fail;
using av::ffmpegError;
using av::FramePtr;
using av::makeCodecContext;
using av::makeFrame;
using av::OutputFormatPtr;
using av::PacketPtr;


// The sound track of an open file: samples gathered into whole encoder frames, converted to the
// encoder's sample format and sent to the muxer, which interleaves them with the video by time.
class AudioTrack {
public:
    bool open(const AudioPlan& plan, AVFormatContext& format, QString* error);
    bool add(const qint16* samples, int sampleFrames, AVFormatContext& format, QString* error);
    // Encodes what is left (the encoder pads a short last frame) and flushes the encoder.
    bool finish(AVFormatContext& format, QString* error);

private:
    bool encodeChunk(int sampleFrames, AVFormatContext& format, QString* error);
    bool send(const AVFrame* input, AVFormatContext& format, QString* error);

    CodecPtr codec;
    AVStream* stream = nullptr;   // owned by the format context
    av::ResamplerPtr converter;
    FramePtr frame;
    PacketPtr packet;
    int channels = 0;
    int chunk = 0;                // sample frames per encoder frame
    std::vector<qint16> pending;  // interleaved samples not yet encoded
    size_t pendingStart = 0;      // samples of `pending` already encoded
    int64_t nextSample = 0;       // pts of the next encoder frame, in samples
    int64_t priming = 0;          // samples by which the encoder's first packet starts early
    int64_t skip = 0;             // input samples still to leave out for the priming
};

bool AudioTrack::open(const AudioPlan& plan, AVFormatContext& format, QString* error)
{
    const AVCodec* encoder = avcodec_find_encoder_by_name(plan.encoder);
    if (!encoder)
        return fail(error, QString("encoder %1 is not available").arg(QLatin1String(plan.encoder)));
    channels = plan.channels;
    codec = av::makeSoundCodecContext(*encoder, plan.sampleRate, channels, format.oformat->flags & AVFMT_GLOBALHEADER);
    if (!codec)
        return fail(error, "out of memory");
    codec->bit_rate = 64000 * channels;   // used by the compressing encoders only
    stream = av::openEncoderStream(format, *codec, *encoder, error);
    if (!stream)
        return false;
    // AVI and ASF cannot state that sound starts before zero: their muxers would shift the
    // video instead (leaving gaps in AVI). The first packet is stamped zero, so its priming
    // samples play first; as many samples are left out at the start to keep sound and picture
    // together.
    priming = codec->initial_padding;
    skip = priming;
    // Encoders without a frame size of their own take any count: a tenth of a second a chunk.
    chunk = codec->frame_size > 0 ? codec->frame_size : std::max(1, plan.sampleRate / 10);
    SwrContext* made = nullptr;
    const int result = swr_alloc_set_opts2(&made, &codec->ch_layout, codec->sample_fmt, plan.sampleRate, &codec->ch_layout,
                                       AV_SAMPLE_FMT_S16, plan.sampleRate, 0, nullptr);
    converter.reset(made);
    if (result < 0 || swr_init(converter.get()) < 0)
        return fail(error, "cannot convert the sound");
    frame = av::newFrame();
    packet = av::newPacket();
    if (!frame || !packet)
        return fail(error, "out of memory");
    return true;
}

bool AudioTrack::add(const qint16* samples, int sampleFrames, AVFormatContext& format, QString* error)
{
    const int skipped = int(std::min<int64_t>(skip, sampleFrames));
    skip -= skipped;
    samples += ptrdiff_t(skipped) * channels;
    sampleFrames -= skipped;
    pending.insert(pending.end(), samples, samples + size_t(sampleFrames) * size_t(channels));
    while ((pending.size() - pendingStart) / size_t(channels) >= size_t(chunk)) {
        if (!encodeChunk(chunk, format, error))
            return false;
    }
    // Encoded samples are dropped once they outweigh the rest, so the buffer stays small.
    if (pendingStart > pending.size() / 2) {
        pending.erase(pending.begin(), pending.begin() + ptrdiff_t(pendingStart));
        pendingStart = 0;
    }
    return true;
}

bool AudioTrack::finish(AVFormatContext& format, QString* error)
{
    const int left = int((pending.size() - pendingStart) / size_t(channels));
    if (left > 0 && !encodeChunk(left, format, error))
        return false;
    return send(nullptr, format, error);
}

bool AudioTrack::encodeChunk(int sampleFrames, AVFormatContext& format, QString* error)
{
    av_frame_unref(frame.get());
    frame->format = codec->sample_fmt;
    frame->sample_rate = codec->sample_rate;
    frame->nb_samples = sampleFrames;
    if (av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout) < 0 || av_frame_get_buffer(frame.get(), 0) < 0)
        return fail(error, "out of memory");
    const uint8_t* in[] = {reinterpret_cast<const uint8_t*>(pending.data() + pendingStart)};
    if (swr_convert(converter.get(), frame->data, sampleFrames, in, sampleFrames) != sampleFrames)
        return fail(error, "cannot convert the sound");
    pendingStart += size_t(sampleFrames) * size_t(channels);
    frame->pts = nextSample;
    nextSample += sampleFrames;
    return send(frame.get(), format, error);
}

// Sends one frame (null flushes) and writes every packet the encoder returns.
bool AudioTrack::send(const AVFrame* input, AVFormatContext& format, QString* error)
{
    int result = avcodec_send_frame(codec.get(), input);
    if (result < 0)
        return fail(error, ffmpegError("sound encoder refused the samples", result));
    while ((result = avcodec_receive_packet(codec.get(), packet.get())) >= 0) {
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts += priming;
        if (packet->dts != AV_NOPTS_VALUE)
            packet->dts += priming;
        av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        result = av_interleaved_write_frame(&format, packet.get());
        if (result < 0)
            return fail(error, ffmpegError("cannot write the file", result));
    }
    if (result != AVERROR(EAGAIN) && result != AVERROR_EOF)
        return fail(error, ffmpegError("sound encoder failed", result));
    return true;
}

} // namespace

struct VideoEncoder::Private {
    OutputFormatPtr format;
    CodecPtr codec;
    AVStream* stream = nullptr;   // owned by format
    FramePtr frame;
    PacketPtr packet;
    av::PictureScaler scaler;
    QRect pictureArea;            // the part of each frame the picture fills; black around it
    int64_t nextIndex = 0;        // sequence number of the next frame = its pts in codec ticks
    std::unique_ptr<AudioTrack> audio;
    av::EncoderInput direct;      // decoded frames that need no RGB picture
    av::ImageConverter toPicture; // decoded frames that do
    QImage picture;               // their picture, written over for each frame

    bool setUp(const OutputPlan& plan, const AudioPlan& audioPlan, const QString& fileName, QString* error);
    bool openCodec(const OutputPlan& plan, QString* error);
    bool scaleInto(const QImage& picture, QString* error);
    bool encode(const AVFrame* input, QString* error);
};

bool VideoEncoder::Private::setUp(const OutputPlan& plan, const AudioPlan& audioPlan, const QString& fileName,
                                  QString* error)
{
    AVFormatContext* raw = nullptr;
    avformat_alloc_output_context2(&raw, nullptr, plan.container, nullptr);
    format.reset(raw);
    if (!format)
        return fail(error, QString("no %1 muxer").arg(QLatin1String(plan.container)));
    if (!openCodec(plan, error))
        return false;
    if (audioPlan.encoder) {
        audio = std::make_unique<AudioTrack>();
        if (!audio->open(audioPlan, *format, error))
            return false;
    }
    // "file:" keeps a name containing ':' from being read as another protocol.
    const QByteArray url = "file:" + QFile::encodeName(fileName);
    int result = avio_open(&format->pb, url.constData(), AVIO_FLAG_WRITE);
    if (result < 0)
        return fail(error, ffmpegError("cannot create the file", result));
    result = avformat_write_header(format.get(), nullptr);
    if (result < 0)
        return fail(error, ffmpegError("cannot write the file header", result));
    frame = makeFrame(*codec);
    packet = av::newPacket();
    if (!frame || !packet)
        return fail(error, "out of memory");
    return true;
}

bool VideoEncoder::Private::openCodec(const OutputPlan& plan, QString* error)
{
    const AVCodec* encoder = avcodec_find_encoder_by_name(plan.codec->encoder);
    if (!encoder)
        return fail(error, QString("encoder %1 is not available").arg(QLatin1String(plan.codec->encoder)));
    codec = makeCodecContext(plan, encoder, format->oformat->flags & AVFMT_GLOBALHEADER);
    if (!codec)
        return fail(error, "out of memory");
    stream = av::openEncoderStream(*format, *codec, *encoder, error);
    if (!stream)
        return false;
    pictureArea = plan.picture.isEmpty() ? QRect(0, 0, codec->width, codec->height) : plan.picture;
    return true;
}

bool VideoEncoder::Private::scaleInto(const QImage& picture, QString* error)
{
    return av::scalePictureInto(picture, *frame, pictureArea, scaler, error);
}

// Sends one frame (null flushes) and writes every packet the encoder returns.
bool VideoEncoder::Private::encode(const AVFrame* input, QString* error)
{
    int result = avcodec_send_frame(codec.get(), input);
    if (result < 0)
        return fail(error, ffmpegError("encoder refused the frame", result));
    while ((result = avcodec_receive_packet(codec.get(), packet.get())) >= 0) {
        av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        result = av_interleaved_write_frame(format.get(), packet.get());
        if (result < 0)
            return fail(error, ffmpegError("cannot write the file", result));
    }
    if (result != AVERROR(EAGAIN) && result != AVERROR_EOF)
        return fail(error, ffmpegError("encoder failed", result));
    return true;
}

VideoEncoder::VideoEncoder(std::unique_ptr<Private> d) : d(std::move(d)) {}
VideoEncoder::~VideoEncoder() = default;

std::unique_ptr<VideoEncoder> VideoEncoder::open(const OutputPlan& plan, const AudioPlan& audio,
                                                 const QString& fileName, QString* error)
{
    auto d = std::make_unique<Private>();
    if (!d->setUp(plan, audio, fileName, error))
        return nullptr;
    return std::unique_ptr<VideoEncoder>(new VideoEncoder(std::move(d)));
}

bool VideoEncoder::write(const QImage& picture, QString* error)
{
    if (!d->scaleInto(picture, error))
        return false;
    d->frame->pts = d->nextIndex++;
    return d->encode(d->frame.get(), error);
}

bool VideoEncoder::write(const DecodedFrame& decoded, QString* error)
{
    const AVFrame& source = *decoded.frame;
    if (!av::EncoderInput::takes(source, *d->codec, d->pictureArea)) {
        d->picture = d->toPicture.toImage(source, std::move(d->picture));
        if (d->picture.isNull())
            return fail(error, "cannot convert the frame");
        return write(d->picture, error);
    }
    FramePtr input = d->direct.frameFor(source, *d->codec, error);
    if (!input)
        return false;
    input->pts = d->nextIndex++;
    return d->encode(input.get(), error);
}

bool VideoEncoder::writeAudio(const qint16* samples, int sampleFrames, QString* error)
{
    if (!d->audio)
        return fail(error, "the file has no sound track");
    return d->audio->add(samples, sampleFrames, *d->format, error);
}

bool VideoEncoder::finish(QString* error)
{
    if (!d->encode(nullptr, error))
        return false;
    if (d->audio && !d->audio->finish(*d->format, error))
        return false;
    int result = av_write_trailer(d->format.get());
    if (result < 0)
        return fail(error, ffmpegError("cannot finish the file", result));
    result = avio_closep(&d->format->pb);
    if (result < 0)
        return fail(error, ffmpegError("cannot close the file", result));
    return true;
}

} // namespace kestrova
