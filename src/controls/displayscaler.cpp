#include "controls/displayscaler.h"

#include "controls/avowners_p.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <QThread>

#include <algorithm>

namespace kestrova {

namespace {
// Pictures at least this wide scale in bands on several threads.
constexpr int kThreadedWidth = 1280;
} // namespace

long clampDisplaySide(long side)
{
    return std::clamp(side, 0L, kMaxDisplaySide);
}

void DisplayScaler::SwsFree::operator()(SwsContext* context) const
{
    sws_freeContext(context);
}

DisplayScaler::DisplayScaler() = default;
DisplayScaler::~DisplayScaler() = default;

bool DisplayScaler::prepare(QSize from, QSize to)
{
    if (context_ && from == from_ && to == to_)
        return true;
    from_ = to_ = QSize();
    context_.reset(sws_alloc_context());
    if (!context_)
        return false;
    const int threads = from.width() >= kThreadedWidth ? std::min(QThread::idealThreadCount(), 8) : 1;
    SwsContext* s = context_.get();
    // AV_PIX_FMT_RGB32 is 0xAARRGGBB in native byte order, the same layout as Format_RGB32.
    av_opt_set_int(s, "srcw", from.width(), 0);
    av_opt_set_int(s, "srch", from.height(), 0);
    av_opt_set_int(s, "src_format", AV_PIX_FMT_RGB32, 0);
    av_opt_set_int(s, "dstw", to.width(), 0);
    av_opt_set_int(s, "dsth", to.height(), 0);
    av_opt_set_int(s, "dst_format", AV_PIX_FMT_RGB32, 0);
    av_opt_set_int(s, "sws_flags", SWS_BICUBIC, 0);
    av_opt_set_int(s, "threads", threads, 0);
    if (sws_init_context(s, nullptr, nullptr) < 0) {
        context_.reset();
        return false;
    }
    from_ = from;
    to_ = to;
    return true;
}

QImage DisplayScaler::scale(const QImage& picture, QSize size)
{
    if (picture.isNull() || size.isEmpty() || size == picture.size())
        return picture;
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    QImage scaled(size, QImage::Format_RGB32);
    if (scaled.isNull() || !prepare(source.size(), size))
        return QImage();
    av::FramePtr in = av::newFrame();
    av::FramePtr out = av::newFrame();
    if (!in || !out)
        return QImage();
    // Both frames borrow the pictures' memory; the buffer references free nothing.
    const auto borrow = [](AVFrame& frame, const uchar* bits, const QImage& image) {
        frame.buf[0] = av_buffer_create(const_cast<uint8_t*>(bits), int(image.sizeInBytes()),
                                        [](void*, uint8_t*) {}, nullptr, 0);
        frame.data[0] = const_cast<uint8_t*>(bits);
        frame.linesize[0] = int(image.bytesPerLine());
        frame.width = image.width();
        frame.height = image.height();
        frame.format = AV_PIX_FMT_RGB32;
        return frame.buf[0] != nullptr;
    };
    if (!borrow(*in, source.constBits(), source) || !borrow(*out, scaled.bits(), scaled)
        || sws_scale_frame(context_.get(), out.get(), in.get()) < 0)
        return QImage();
    return scaled;
}

} // namespace kestrova
