/*
 * Turns pictures or decoded frames into encoded packets and muxes them through FFmpeg into one
 * file, with a sound track if the plan names one. open() has setUp() build the muxer, the streams
 * and the header before the object is handed out. Both write() overloads number their frames from
 * one shared counter and end in encode(), which moves packets from the encoder to the muxer.
 * finish() drains the encoder with a null frame, then writes the trailer and closes the file, so
 * it has to be the last call. Failures come back as false or null with a message in *error.
 */
#include "controls/videoencoder.h"

#include "controls/audiotrack_p.h"
#include "controls/decodedframe_p.h"
#include "controls/diskroom_p.h"
#include "controls/encoderparts_p.h"
#include "controls/imageconvert_p.h"
#include "controls/mediainput_p.h"
#include "controls/videoencoderinput_p.h"

#include <QFile>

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
    QString shownName;            // the file messages name: what the written file becomes
    QString fileName;             // the file written
    // Set when pictures the file could not complete itself after are refused: what completing
    // it needs, kept on its disk.
    std::unique_ptr<DiskRoomClaim> room;
    // Counts the video packets handed to the muxer; packets dropped for lack of room are left out.
    // The room check in encode() takes it as input.
    int64_t packetsWritten = 0;

    bool setUp(const OutputPlan& plan, const AudioPlan& audioPlan, const QString& fileName, QString* error);
    bool failOnFile(QString* error, const char* what, int result) const;
    bool openCodec(const OutputPlan& plan, QString* error);
    bool scaleInto(const QImage& picture, QString* error);
    bool encode(const AVFrame* input, QString* error);
};

// The order is fixed by the muxer: the video and sound streams must both exist before the header
// is written, and the header needs the opened file to go to. A failing step returns at once, and
// open() then destroys the half-built Private.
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
        if (!audio->open(audioPlan, *format, shownName, error))
            return false;
    }
    // "file:" keeps a name containing ':' from being read as another protocol.
    const QByteArray url = "file:" + QFile::encodeName(fileName);
    int result = avio_open(&format->pb, url.constData(), AVIO_FLAG_WRITE);
    if (result < 0)
        return failOnFile(error, "cannot create", result);
    result = avformat_write_header(format.get(), nullptr);
    if (result < 0)
        return failOnFile(error, "cannot write the header of", result);
    frame = makeFrame(*codec);
    packet = av::newPacket();
    if (!frame || !packet)
        return fail(error, "out of memory");
    return true;
}

// A failure of the file itself (a full disk, say) names the file.
bool VideoEncoder::Private::failOnFile(QString* error, const char* what, int result) const
{
    return fail(error, ffmpegError(QString("%1 %2").arg(QLatin1String(what), shownName), result));
}

bool VideoEncoder::Private::openCodec(const OutputPlan& plan, QString* error)
{
    const AVCodec* encoder = avcodec_find_encoder_by_name(plan.codec->encoder);
    if (!encoder)
        return fail(error, QString("encoder %1 is not available").arg(QLatin1String(plan.codec->encoder)));
    // Some containers keep the codec's setup data in the file header instead of in the packets;
    // the muxer's flag says so, and the codec has to know before it is opened.
    codec = makeCodecContext(plan, encoder, format->oformat->flags & AVFMT_GLOBALHEADER);
    if (!codec)
        return fail(error, "out of memory");
    stream = av::openEncoderStream(*format, *codec, *encoder, error);
    if (!stream)
        return false;
    // An empty rectangle in the plan means the picture fills the whole frame.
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
    // One frame sent may yield no packet, as encoders can hold frames back, or several at once, so
    // the loop runs until the encoder has nothing more to give.
    while ((result = avcodec_receive_packet(codec.get(), packet.get())) >= 0) {
        // Timestamps leave the codec in its own ticks, but the muxer may have picked another unit
        // for the stream. With a codec tick of 1/25 s and a stream tick of 1/1000 s, frame 3 goes
        // from pts 3 to 120.
        av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // While frames are still coming in, a packet that does not fit is an error for the caller.
        // During the flush it is dropped and the loop goes on, so that finish() still gets to the
        // trailer.
        if (room && !av::roomToComplete(*format, *room, packet->size, packetsWritten)) {
            if (input)
                return fail(error, QString("cannot write %1: the disk is full").arg(shownName));
            av_packet_unref(packet.get());   // the last pictures give way to the index
            continue;
        }
        // The muxer takes over the packet's data and leaves the packet blank for the next round,
        // which is why just the dropped packet above is unreferenced by hand.
        result = av_interleaved_write_frame(format.get(), packet.get());
        if (result < 0)
            return failOnFile(error, "cannot write", result);
        ++packetsWritten;
    }
    // EAGAIN means the encoder wants another frame, EOF that the flush is done; both are normal
    // ends of the loop.
    if (result != AVERROR(EAGAIN) && result != AVERROR_EOF)
        return fail(error, ffmpegError("encoder failed", result));
    return true;
}

VideoEncoder::VideoEncoder(std::unique_ptr<Private> d) : d(std::move(d)) {}
VideoEncoder::~VideoEncoder() = default;

std::unique_ptr<VideoEncoder> VideoEncoder::open(const OutputPlan& plan, const AudioPlan& audio,
                                                 const QString& fileName, const QString& shownName, QString* error)
{
    auto d = std::make_unique<Private>();
    d->shownName = shownName;
    d->fileName = fileName;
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
        // The old picture is moved in so that its memory can be used again for this frame.
        d->picture = d->toPicture.toImage(source, std::move(d->picture));
        if (d->picture.isNull())
            return fail(error, "cannot convert the frame");
        return write(d->picture, error);
    }
    FramePtr input = d->direct.frameFor(source, *d->codec, error);
    if (!input)
        return false;
    // Drawn from the same counter as the picture path, so the two kinds of frame can be mixed in
    // one file without a gap or a repeated pts.
    input->pts = d->nextIndex++;
    return d->encode(input.get(), error);
}

bool VideoEncoder::writeAudio(const qint16* samples, int sampleFrames, QString* error)
{
    if (!d->audio)
        return fail(error, "the file has no sound track");
    return d->audio->add(samples, sampleFrames, *d->format, error);
}

// The claim is made on the file being written, not on the name that messages show.
void VideoEncoder::keepRoomToComplete() { d->room = std::make_unique<DiskRoomClaim>(d->fileName); }

bool VideoEncoder::finish(QString* error)
{
    if (!d->encode(nullptr, error))
        return false;
    if (d->audio && !d->audio->finish(*d->format, error))
        return false;
    const int trailer = av_write_trailer(d->format.get());
    // Closing flushes what is still buffered, so a disk error can first show up here; its result
    // is therefore checked like the trailer's.
    const int closed = trailer < 0 ? 0 : avio_closep(&d->format->pb);
    d->room.reset();   // complete, or given up
    if (trailer < 0)
        return d->failOnFile(error, "cannot finish", trailer);
    if (closed < 0)
        return d->failOnFile(error, "cannot close", closed);
    return true;
}

} // namespace kestrova
