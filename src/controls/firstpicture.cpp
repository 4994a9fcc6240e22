/*
 * Decodes one frame of a local file's video stream and converts it to an image. firstPicture opens
 * the input and picks the stream, openDecoder readies a decoder for it, and decodeFirst feeds it
 * packets until a frame comes out. A failure at any step ends in a null image, with no reason
 * given to the caller.
 */
#include "controls/firstpicture_p.h"

#include "controls/imageconvert_p.h"
#include "controls/mediainput_p.h"

namespace kestrova::av {

namespace {

CodecPtr openDecoder(const AVStream& stream)
{
    const AVCodec* decoder = avcodec_find_decoder(stream.codecpar->codec_id);
    CodecPtr codec(decoder ? avcodec_alloc_context3(decoder) : nullptr);
    if (!codec || avcodec_parameters_to_context(codec.get(), stream.codecpar) < 0)
        return nullptr;
    codec->pkt_timebase = stream.time_base;
    // With frame threads the decoder would hold the first frame back until it had taken further
    // packets.
    codec->thread_count = 1;
    codec->max_pixels = int64_t(kMaxPictureSide) * kMaxPictureSide;
    return avcodec_open2(codec.get(), decoder, nullptr) < 0 ? nullptr : std::move(codec);
}

// Reads packets of `stream` from where the demuxer stands until the decoder gives a frame.
FramePtr decodeFirst(AVFormatContext* format, int stream, AVCodecContext* codec)
{
    FramePtr frame = newFrame();
    PacketPtr packet = newPacket();
    while (av_read_frame(format, packet.get()) >= 0) {
        if (packet->stream_index == stream)
            avcodec_send_packet(codec, packet.get());   // a damaged packet is passed over
        av_packet_unref(packet.get());
        if (avcodec_receive_frame(codec, frame.get()) >= 0)
            return frame;
    }
    avcodec_send_packet(codec, nullptr);   // a short file: what the decoder still holds
    return avcodec_receive_frame(codec, frame.get()) >= 0 ? std::move(frame) : nullptr;
}

} // namespace

QImage firstPicture(const QString& path, const std::function<bool()>& stop)
{
    if (!isRegularLocalFile(path, nullptr))
        return {};
    Deadline deadline;   // attached to format, so declared before it
    deadline.stopWhen(stop);
    const FormatPtr format = openInput(path, &deadline, nullptr);
    const int stream = format ? findVideoStream(format.get(), nullptr) : -1;
    if (stream < 0)
        return {};
    // The demuxer can then drop the other streams' packets itself instead of handing them over to
    // be skipped.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = int(i) == stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    const CodecPtr codec = openDecoder(*format->streams[stream]);
    const FramePtr frame = codec ? decodeFirst(format.get(), stream, codec.get()) : nullptr;
    // A read cut short ends decodeFirst's loop just as the end of the file does, and the drain may
    // still yield a frame, so stop is asked once more.
    if (!frame || (stop && stop()))
        return {};
    return ImageConverter(1).toImage(*frame);
}

} // namespace kestrova::av
