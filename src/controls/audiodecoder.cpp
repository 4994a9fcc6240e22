/*
 * Decodes one audio stream of a local media file into stereo PCM. Opening sets up demuxer, decoder
 * and resampler in that order; each later chunk is made by feeding packets to the decoder until a
 * frame comes out and resampling that frame. Seeking lands at or before the wanted time and leaves
 * a target sample, against which the converted sound is trimmed. That state belongs to one
 * decoder, while the record of damaged files is shared by the whole process under a mutex.
 */
#include "controls/audiodecoder.h"

#include "controls/mediainput_p.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace kestrova {

namespace {
constexpr std::chrono::seconds kOpenTime{10};

// The teller and the files it was told of; decoders open on any thread.
struct DamagedSoundTelling {
    std::mutex mutex;
    std::function<void(const QString&)> tell;
    QSet<QString> told;
};

// The function-local static is built at the first call, which C++ makes thread-safe, so decoders
// opening at once share one record.
DamagedSoundTelling& damagedSoundTelling()
{
    static DamagedSoundTelling telling;
    return telling;
}

void tellDamagedSound(const QString& path)
{
    DamagedSoundTelling& telling = damagedSoundTelling();
    const std::lock_guard lock(telling.mutex);
    // The absolute path is the key, so a relative and an absolute spelling of one file count as
    // the same.
    const QString file = QFileInfo(path).absoluteFilePath();
    if (telling.tell && !telling.told.contains(file)) {
        telling.told.insert(file);
        // Runs with the mutex held: a teller that calls setDamagedSoundTeller() or opens another
        // damaged file on this thread would lock it twice.
        telling.tell(path);
    }
}
} // namespace

void setDamagedSoundTeller(std::function<void(const QString& path)> tell)
{
    DamagedSoundTelling& telling = damagedSoundTelling();
    const std::lock_guard lock(telling.mutex);
    telling.tell = std::move(tell);
    telling.told.clear();
}

struct AudioDecoder::Private {
    av::Deadline deadline; // attached to format, so declared before it
    av::FormatPtr format;
    av::CodecPtr codec;
    av::ResamplerPtr resampler;
    av::PacketPtr packet;
    av::FramePtr frame;
    int stream = -1;
    int outRate = 48000;
    bool draining = false;      // the demuxer is at its end; the decoder is being emptied
    qint64 targetSample = 0;    // output samples before this are dropped (set by seek)
    qint64 position = -1;       // output sample of the next chunk's start; -1 = unknown

    bool openCodec();
    bool openResampler();
    qint64 streamStart() const;
    bool decodeFrame(); // the next frame into frame; false at the end
    QByteArray convert();
};

AudioDecoder::AudioDecoder() = default;
AudioDecoder::~AudioDecoder() = default;

int AudioDecoder::sampleRate() const
{
    return d ? d->outRate : 48000;
}

bool AudioDecoder::open(const QString& path)
{
    d = std::make_unique<Private>();
    if (!av::isRegularLocalFile(path, nullptr))
        return false;
    d->deadline.arm(kOpenTime);
    d->format = av::openInput(path, &d->deadline, nullptr, av::kSoundDemuxers);
    // The time limit covers the opening only; later reads in seek() and next() run without it.
    d->deadline.disarm();
    if (!d->format)
        return false;
    d->stream = av_find_best_stream(d->format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (d->stream < 0)
        return false;
    for (unsigned i = 0; i < d->format->nb_streams; ++i) {
        if (int(i) != d->stream)
            d->format->streams[i]->discard = AVDISCARD_ALL; // only the sound is read here
    }
    d->packet = av::newPacket();
    d->frame = av::newFrame();
    if (!d->packet || !d->frame || !d->openCodec())
        return false;
    // Has to come before openResampler(), which takes a remainder by this rate: a stated rate of 0
    // would divide by zero there.
    if (!isDeviceSampleRate(d->codec->sample_rate)) {
        tellDamagedSound(path);
        return false;
    }
    return d->openResampler();
}

bool AudioDecoder::Private::openCodec()
{
    const AVCodecParameters* parameters = format->streams[stream]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (!decoder)
        return false;
    codec.reset(avcodec_alloc_context3(decoder));
    return codec && avcodec_parameters_to_context(codec.get(), parameters) >= 0
        && avcodec_open2(codec.get(), decoder, nullptr) >= 0;
}

bool AudioDecoder::Private::openResampler()
{
    // 22050 divides 44100 evenly and gives 44100; 32000 leaves 12100 and gives 48000.
    outRate = 44100 % codec->sample_rate == 0 ? 44100 : 48000;
    AVChannelLayout in{};   // empty: copying into it frees what it holds
    // An unspecified layout carries just a channel count, so the usual layout for that count
    // stands in for it.
    if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in, codec->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&in, &codec->ch_layout);
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* made = nullptr;
    const int rc = swr_alloc_set_opts2(&made, &out, AV_SAMPLE_FMT_S16, outRate, &in, codec->sample_fmt,
                                       codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    resampler.reset(made);
    // When the allocation fails, rc is negative and swr_init() is not reached with a null context.
    return rc >= 0 && swr_init(resampler.get()) >= 0;
}

// In the stream's time base. Both seek() and convert() measure from here, so 0 ms is the stream's
// own start even where its timestamps begin later.
qint64 AudioDecoder::Private::streamStart() const
{
    const AVStream* st = format->streams[stream];
    return st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
}

bool AudioDecoder::seek(double ms)
{
    // A failed open() leaves d set but may leave the codec or resampler null.
    if (!d || !d->codec || !d->resampler)
        return false;
    ms = std::max(0.0, ms);
    const AVStream* stream = d->format->streams[d->stream];
    // With a time base of 1/48000, 1500 ms becomes 1500000 microseconds, then 72000 ticks after
    // the stream's start.
    const qint64 target = d->streamStart() + av_rescale_q(qint64(ms * 1000), {1, 1000000}, stream->time_base);
    if (av_seek_frame(d->format.get(), d->stream, target, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Besides dropping old frames, this lifts the decoder's end-of-stream state, so sound played
    // to its end can be read again.
    avcodec_flush_buffers(d->codec.get());
    if (swr_init(d->resampler.get()) < 0) // drops what the resampler held from before
        return false;
    d->draining = false;
    d->targetSample = qint64(std::llround(ms * d->outRate / 1000.0));
    // Makes convert() take the position from the next frame's timestamp, since the seek may land
    // well before the target.
    d->position = -1;
    return true;
}

bool AudioDecoder::Private::decodeFrame()
{
    for (;;) {
        const int received = avcodec_receive_frame(codec.get(), frame.get());
        if (received == 0)
            return true;
        // Anything but a request for more input ends the sound, and so does such a request once no
        // packets are left.
        if (received != AVERROR(EAGAIN) || draining)
            return false;
        if (av_read_frame(format.get(), packet.get()) < 0) {
            // A read error is treated like the end of the file: the null packet makes the decoder
            // hand out the frames it still holds.
            draining = true;
            avcodec_send_packet(codec.get(), nullptr);
            continue;
        }
        // A damaged packet is skipped; the decoder conceals what it can.
        if (packet->stream_index == stream)
            avcodec_send_packet(codec.get(), packet.get());
        av_packet_unref(packet.get());
    }
}

// The decoded frame as output PCM, less the part before the seek target.
QByteArray AudioDecoder::Private::convert()
{
    // An upper bound that includes samples the resampler has buffered; the array is cut to the
    // real count after the conversion.
    const int capacity = swr_get_out_samples(resampler.get(), frame->nb_samples);
    QByteArray pcm(std::max(0, capacity) * kBytesPerFrame, Qt::Uninitialized);
    uint8_t* out[] = {reinterpret_cast<uint8_t*>(pcm.data())};
    const int samples = swr_convert(resampler.get(), out, capacity,
                                    const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    pcm.resize(std::max(0, samples) * kBytesPerFrame);
    // Only the first frame after opening or seeking is placed by its timestamp; from then on the
    // position advances by the samples produced.
    if (position < 0) {
        const qint64 pts = frame->best_effort_timestamp;
        // Without a timestamp the frame is taken to start at the target, so nothing is dropped.
        position = pts == AV_NOPTS_VALUE
            ? targetSample
            : av_rescale_q(pts - streamStart(), format->streams[stream]->time_base, {1, outRate});
    }
    // With a target of 66150, a chunk of 1024 samples at 65000 is dropped whole; the next, at
    // 66024, loses its first 126.
    const qint64 drop = std::clamp<qint64>(targetSample - position, 0, samples);
    position += std::max(0, samples);
    return pcm.mid(int(drop) * kBytesPerFrame);
}

QByteArray AudioDecoder::next()
{
    // Chunks that lie wholly before the seek target come back empty and are passed over, so an
    // empty result is left to mean the end.
    while (d && d->codec && d->resampler && d->decodeFrame()) {
        QByteArray pcm = d->convert();
        av_frame_unref(d->frame.get());
        if (!pcm.isEmpty())
            return pcm;
    }
    return QByteArray();
}

} // namespace kestrova
