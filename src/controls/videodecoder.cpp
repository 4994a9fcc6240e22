#include "controls/videodecoder_p.h"

#include "controls/frameindex_p.h"
#include "controls/mediainput_p.h"

namespace kestrova::av {

namespace {
bool codecIsIntraOnly(AVCodecID id)
{
    const AVCodecDescriptor* codec = avcodec_descriptor_get(id);
    return codec && (codec->props & AV_CODEC_PROP_INTRA_ONLY);
}
} // namespace

bool VideoDecoder::open(AVFormatContext* format, int stream, const FrameIndex* index, int threads,
                        QString* error)
{
    close();
    const AVStream* st = format->streams[stream];
    const AVCodec* decoder = avcodec_find_decoder(st->codecpar->codec_id);
    codec_.reset(decoder ? avcodec_alloc_context3(decoder) : nullptr);
    int rc = codec_ ? avcodec_parameters_to_context(codec_.get(), st->codecpar) : AVERROR_DECODER_NOT_FOUND;
    if (rc >= 0) {
        codec_->pkt_timebase = st->time_base;
        codec_->thread_count = threads;
        // Frame threads hold back a frame per thread after every seek; pictures that stand alone
        // gain nothing from them, so those decode in slices only.
        const bool intraOnly = decoder->type == AVMEDIA_TYPE_VIDEO && codecIsIntraOnly(st->codecpar->codec_id);
        codec_->thread_type = intraOnly ? FF_THREAD_SLICE : FF_THREAD_FRAME | FF_THREAD_SLICE;
        codec_->max_pixels = int64_t(kMaxPictureSide) * kMaxPictureSide;
        decodeIntoPool(codec_.get(), &framePool_);
        rc = avcodec_open2(codec_.get(), decoder, nullptr);
    }
    if (rc < 0) {
        if (error)
            *error = QString("cannot decode the video: %1").arg(errorText(rc));
        codec_.reset();
        return false;
    }
    format_ = format;
    stream_ = stream;
    index_ = index;
    const int flags = format->iformat->flags;
    byteSeek_ = (flags & AVFMT_TS_DISCONT) && !(flags & AVFMT_NO_BYTE_SEEK);
    packet_ = newPacket();
    return true;
}

bool VideoDecoder::decodesAhead() const
{
    return codec_ && (codec_->active_thread_type & FF_THREAD_FRAME) && codec_->thread_count > 1;
}

void VideoDecoder::close()
{
    codec_.reset();
    packet_.reset();
    format_ = nullptr;
    index_ = nullptr;
}

bool VideoDecoder::seekTo(int64_t point)
{
    if (!codec_)
        return false;
    const SeekPoint& f = index_->seekPoint(point);
    int rc = -1;
    if (byteSeek_ && f.pos >= 0)
        rc = av_seek_frame(format_, stream_, f.pos, AVSEEK_FLAG_BYTE);
    if (rc < 0) {
        // The key frame's own presentation time where it has one: demuxers index key frames by
        // their presentation time (Matroska) or by a decode time that may differ from the
        // packets' by the reorder delay (MP4 with B-frames); either way a search backwards from
        // it finds this key frame, whereas its decode time lies before the index's entry for it
        // and lands a whole group of pictures early.
        const int64_t ts = f.pts != AV_NOPTS_VALUE ? f.pts : f.dts;
        rc = av_seek_frame(format_, stream_, ts, AVSEEK_FLAG_BACKWARD);
    }
    if (rc < 0) // a demuxer without seeking: read again from the start
        rc = av_seek_frame(format_, -1, 0, AVSEEK_FLAG_BYTE);
    restartOn(format_);
    return rc >= 0;
}

void VideoDecoder::restartOn(AVFormatContext* format)
{
    format_ = format;
    avcodec_flush_buffers(codec_.get());
    shown_.reset();
    shownIndex_ = -1;
    awaitingKey_ = true;
    flushed_ = false;
    startPoint_ = -1;
    startIndex_ = -1;
}

FramePtr VideoDecoder::next(int64_t* index)
{
    if (!codec_)
        return nullptr;
    if (FramePtr again = repeatShown(index))
        return again;
    FramePtr frame = decodeNext(index);
    shown_.reset(frame ? av_frame_clone(frame.get()) : nullptr);
    shownIndex_ = frame ? *index : -1;
    return frame;
}

// The last picture again (sharing its buffers) when the frame after it is a repeat.
FramePtr VideoDecoder::repeatShown(int64_t* index)
{
    if (!shown_ || !index_->repeats(shownIndex_ + 1))
        return nullptr;
    FramePtr again(av_frame_clone(shown_.get()));
    if (again)
        *index = ++shownIndex_;
    return again;
}

FramePtr VideoDecoder::decodeNext(int64_t* index)
{
    FramePtr frame = newFrame();
    while (true) {
        const int rc = avcodec_receive_frame(codec_.get(), frame.get());
        if (rc == 0) {
            *index = identify(*frame);
            if (*index >= 0 && *index >= startIndex_)
                return frame;
            av_frame_unref(frame.get()); // not in the index, or a leading picture of an open GOP
        } else if (rc != AVERROR(EAGAIN) || !sendNextPacket()) {
            return nullptr;
        }
    }
}

int64_t VideoDecoder::identify(const AVFrame& frame)
{
    if (index_->counted())
        return count(frame);
    const int64_t pts = frame.pts != AV_NOPTS_VALUE ? frame.pts : frame.best_effort_timestamp;
    return index_->indexOfPts(pts);
}

// A decoder that reorders holds back has_b_frames pictures: the picture shown n-th leaves when
// packet n + has_b_frames goes in (the frame's pkt_dts). That names the first frame out after a
// seek, however many leading pictures of an open GOP the decoder dropped; the rest are counted.
int64_t VideoDecoder::count(const AVFrame& frame)
{
    if (counter_ < 0) {
        const SeekPoint& start = index_->seekPoint(startPoint_);
        counter_ = frame.pkt_dts == AV_NOPTS_VALUE
            ? start.firstIndex
            : start.firstIndex + (frame.pkt_dts - codec_->has_b_frames - start.order);
        startIndex_ = counter_;
    }
    return counter_++;
}

bool VideoDecoder::acceptAsStart(const AVPacket& packet)
{
    if (!(packet.flags & AV_PKT_FLAG_KEY))
        return false;
    const int64_t point = index_->seekPointOf(packet);
    if (point < 0)
        return false;
    startPoint_ = point;
    startIndex_ = index_->seekPoint(point).firstIndex;
    order_ = index_->seekPoint(point).order;
    counter_ = -1;
    awaitingKey_ = false;
    return true;
}

bool VideoDecoder::sendNextPacket()
{
    if (flushed_)
        return false;
    while (true) {
        if (av_read_frame(format_, packet_.get()) < 0) {
            flushed_ = true;
            return avcodec_send_packet(codec_.get(), nullptr) >= 0;
        }
        const AVPacket& p = *packet_;
        // Packets an edit list hides are decoded too: later frames may refer to them.
        const bool wanted = p.stream_index == stream_ && p.size > 0 && (!awaitingKey_ || acceptAsStart(p));
        if (wanted && index_->counted())
            packet_->dts = order_++;
        const int rc = wanted ? avcodec_send_packet(codec_.get(), packet_.get()) : -1;
        av_packet_unref(packet_.get());
        if (rc >= 0)
            return true; // damaged packets are skipped; the decoder conceals what it can
    }
}

} // namespace kestrova::av
