/*
 * Copies the readable packets of a damaged AVI or ASF file into a new file of the same format
 * without decoding them. outputLike opens the target and writes its header with matching streams;
 * copyReadablePackets then moves packets across until reading fails, and the trailer completes the
 * file.
 */
#include "controls/streamcopy_p.h"

#include "controls/avowners_p.h"
#include "controls/encoderparts_p.h"
#include "controls/mediainput_p.h"

#include <QFile>

#include <algorithm>
#include <vector>

namespace kestrova::av {

namespace {

// An output of the input's own kind (the same muxer, so the codec tags stay valid), with one
// stream for each of its streams; `mapped` gives the output stream of an input stream.
OutputFormatPtr outputLike(AVFormatContext* input, const QString& target, std::vector<AVStream*>* mapped, QString* error)
{
    AVFormatContext* raw = nullptr;
    avformat_alloc_output_context2(&raw, nullptr, input->iformat->name, nullptr);
    OutputFormatPtr output(raw);
    if (!output) {
        *error = "no muxer for " + target;
        return nullptr;
    }
    // Streams are added in input order, so an input stream's index is also its place in `mapped`.
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        AVStream* out = avformat_new_stream(output.get(), nullptr);
        if (!out || avcodec_parameters_copy(out->codecpar, input->streams[i]->codecpar) < 0) {
            *error = "out of memory";
            return nullptr;
        }
        // Only a wish: writing the header may change the time base, which is why each packet's
        // times are rescaled later.
        out->time_base = input->streams[i]->time_base;
        out->avg_frame_rate = input->streams[i]->avg_frame_rate;
        out->r_frame_rate = input->streams[i]->r_frame_rate;
        mapped->push_back(out);
    }
    const QByteArray url = "file:" + QFile::encodeName(target);
    int result = avio_open(&output->pb, url.constData(), AVIO_FLAG_WRITE);
    if (result >= 0)
        result = avformat_write_header(output.get(), nullptr);
    if (result < 0) {
        *error = ffmpegError("cannot write " + target, result);
        return nullptr;
    }
    return output;
}

} // namespace

// On failure the target may be left partly written; recoverRecording removes it.
bool copyReadablePackets(const QString& source, const QString& target, QString* error,
                         const std::function<bool(int percent)>& progress)
{
    Deadline unlimited;
    FormatPtr input = openInput(source, &unlimited, error, "avi,asf");
    if (!input || findVideoStream(input.get(), error) < 0)
        return false;
    std::vector<AVStream*> mapped;
    OutputFormatPtr output = outputLike(input.get(), target, &mapped, error);
    if (!output)
        return false;
    PacketPtr packet = newPacket();
    if (!packet) {
        *error = "out of memory";
        return false;
    }
    qint64 pictures = 0;
    // At least 1, since the size can be an error or 0 and is divided by.
    const qint64 sourceBytes = std::max<qint64>(avio_size(input->pb), 1);
    int percent = -1;
    // The reading ends where the file was cut off; a packet cut in two is left out.
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        // Called only when the percent changes: at byte 3000000 of 12000000 it hears 25 once.
        // Starting from -1 lets 0 be reported too.
        if (const int now = int(std::clamp<qint64>(avio_tell(input->pb) * 100 / sourceBytes, 0, 100));
            progress && now != percent && !progress(percent = now)) {
            *error = "stopped";
            return false;
        }
        AVStream* in = input->streams[packet->stream_index];
        AVStream* out = mapped[size_t(packet->stream_index)];
        const bool whole = !(packet->flags & AV_PKT_FLAG_CORRUPT);
        if (whole && in->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            ++pictures;
        if (whole) {
            av_packet_rescale_ts(packet.get(), in->time_base, out->time_base);
            packet->stream_index = out->index;
            // The old byte position means nothing in the new file.
            packet->pos = -1;
            const int result = av_interleaved_write_frame(output.get(), packet.get());
            if (result < 0) {
                *error = ffmpegError("cannot write " + target, result);
                return false;
            }
        }
        // The writer has already taken over the data of a written packet; this frees that of a
        // skipped one.
        av_packet_unref(packet.get());
    }
    if (progress && percent != 100)
        progress(100);   // all that could be read is copied
    const int trailer = av_write_trailer(output.get());
    // Closed even when the trailer failed, and checked itself, because buffered bytes are written
    // out here and a full disk may show only now.
    const int closed = avio_closep(&output->pb);
    if (trailer < 0 || closed < 0) {
        *error = ffmpegError("cannot finish " + target, trailer < 0 ? trailer : closed);
        return false;
    }
    if (pictures == 0) {
        *error = "no picture could be read from " + source;
        return false;
    }
    return true;
}

} // namespace kestrova::av
