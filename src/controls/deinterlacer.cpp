/*
 * Passes frames through a libavfilter chain of buffer, yadif and buffersink. The chain is built by
 * the first push and again when a frame's size or format differs. Callers push a frame, pull until
 * null, and drain at the end of the stream; a null graph_ means there is nothing to pull.
 */
#include "controls/deinterlacer_p.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

#include <QByteArray>

namespace kestrova::av {

void Deinterlacer::setMode(Mode mode, FieldOrder order)
{
    mode_ = mode;
    order_ = order;
    // Mode and parity are fixed in yadif's arguments when the graph is built, so a change needs a
    // new graph; frames still buffered are lost.
    reset();
}

bool Deinterlacer::build(const AVFrame& like)
{
    graph_.reset(avfilter_graph_alloc());
    if (!graph_)
        return false;
    graph_->nb_threads = 1;
    // Time base 1/1: pts are frame indexes.
    const QByteArray source = QByteArray("video_size=") + QByteArray::number(like.width) + "x"
        + QByteArray::number(like.height) + ":pix_fmt=" + QByteArray::number(like.format)
        + ":time_base=1/1:pixel_aspect=1/1";
    const char* parity = order_ == FieldOrder::TopFirst ? "tff" : order_ == FieldOrder::BottomFirst ? "bff" : "auto";
    // deint=all splits progressive frames too, which keeps two outputs per input; deint=interlaced
    // goes by each frame's own interlaced flag.
    const QByteArray yadif = mode_ == Mode::EveryField
        ? QByteArray("mode=send_field:deint=all:parity=") + parity
        : QByteArray("mode=send_frame:deint=interlaced:parity=") + parity;
    AVFilterContext* filter = nullptr;
    const bool ok = avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in", source.constData(), nullptr, graph_.get()) >= 0
        && avfilter_graph_create_filter(&filter, avfilter_get_by_name("yadif"), "deint", yadif.constData(), nullptr, graph_.get()) >= 0
        && avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph_.get()) >= 0
        && avfilter_link(source_, 0, filter, 0) >= 0 && avfilter_link(filter, 0, sink_, 0) >= 0
        && avfilter_graph_config(graph_.get(), nullptr) >= 0;
    if (!ok) {
        graph_.reset();
        return false;
    }
    width_ = like.width;
    height_ = like.height;
    format_ = like.format;
    return true;
}

bool Deinterlacer::push(const AVFrame& frame)
{
    const bool sameShape = frame.width == width_ && frame.height == height_ && frame.format == format_;
    // A change of shape in mid-stream drops whatever the old graph still held.
    if ((!graph_ || !sameShape) && !build(frame))
        return false;
    // This call takes a new reference, so the caller keeps its frame.
    return av_buffersrc_write_frame(source_, &frame) >= 0;
}

void Deinterlacer::drain()
{
    // A null frame marks the end of the stream for the filter.
    if (graph_ && av_buffersrc_add_frame(source_, nullptr) < 0)
        graph_.reset();
}

FramePtr Deinterlacer::pull()
{
    if (!graph_)
        return nullptr;
    FramePtr frame = newFrame();
    if (av_buffersink_get_frame(sink_, frame.get()) < 0)
        return nullptr;
    // The filter counts in its own time base; make pts the index at the output frame rate.
    const AVRational outputRate{1, mode_ == Mode::EveryField ? 2 : 1};
    // With a sink time base of 1/2, pts 14 becomes 7 in InterlacedFrames mode and stays 14 in
    // EveryField.
    frame->pts = av_rescale_q(frame->pts, av_buffersink_get_time_base(sink_), outputRate);
    return frame;
}

} // namespace kestrova::av
