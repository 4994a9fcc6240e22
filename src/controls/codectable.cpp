#include "controls/codectable.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/rational.h>
}

namespace kestrova {

namespace {

// Display name, encoder, pixel format, even size, ASF, conform, qscale. The order is the order
// users see, so existing settings that store an index keep meaning the same codec.
constexpr CodecEntry kCodecs[] = {
    {"DV Video Encoder", "dvvideo", "yuv411p", true, false, Conform::Dv, 0},
    {"MJPEG Compressor", "mjpeg", "yuvj420p", true, false, Conform::None, 3},
    {"Huffyuv v2.1.1", "huffyuv", "yuv422p", true, false, Conform::None, 0},
    {"FFV1 lossless codec", "ffv1", "bgr0", false, false, Conform::None, 0},
    {"Microsoft MPEG-4 Video Codec V2", "msmpeg4v2", "yuv420p", true, true, Conform::None, 3},
    {"Microsoft MPEG-4 Video Codec V3", "msmpeg4", "yuv420p", true, true, Conform::None, 3},
    {"MPEG-4 Part 2 Video", "mpeg4", "yuv420p", true, false, Conform::None, 3},
    {"Windows Media Video 7", "wmv1", "yuv420p", true, true, Conform::None, 3},
    {"Windows Media Video 8", "wmv2", "yuv420p", true, true, Conform::None, 3},
};

constexpr CodecEntry kUncompressed = {"Uncompressed", "rawvideo", "bgr24", false, false, Conform::None, 0};

const CodecEntry& asfDefaultCodec()
{
    return kCodecs[std::size(kCodecs) - 1];
}

bool endsWithWmv(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".wmv"), Qt::CaseInsensitive);
}

QSize evenSize(QSize size)
{
    return {std::max(2, size.width() & ~1), std::max(2, size.height() & ~1)};
}

// NTSC unless the requested height or rate says PAL.
void conformToDv(OutputPlan& plan, int requestedHeight)
{
    const bool pal = requestedHeight == 576 || plan.rate == FrameRate{25, 1};
    plan.size = pal ? QSize(720, 576) : QSize(720, 480);
    plan.rate = pal ? FrameRate{25, 1} : FrameRate{30000, 1001};
    plan.pixelFormat = pal ? "yuv420p" : "yuv411p";
}

const CodecEntry* codecForIndex(int compressorIndex, bool asf)
{
    const QList<const CodecEntry*> codecs = availableCodecs();
    const CodecEntry* chosen = compressorIndex >= 0 && compressorIndex < codecs.size()
        ? codecs[compressorIndex] : &kUncompressed;
    if (asf && !chosen->asf)
        return &asfDefaultCodec();
    return chosen;
}

} // namespace

std::span<const CodecEntry> codecTable()
{
    return kCodecs;
}

QList<const CodecEntry*> availableCodecs()
{
    QList<const CodecEntry*> found;
    for (const CodecEntry& entry : kCodecs) {
        if (avcodec_find_encoder_by_name(entry.encoder))
            found.append(&entry);
    }
    return found;
}

const CodecEntry& uncompressedCodec()
{
    return kUncompressed;
}

QStringList videoCompressorNames()
{
    QStringList names;
    for (const CodecEntry* entry : availableCodecs())
        names.append(QString::fromLatin1(entry->displayName));
    return names;
}

FrameRate frameRateFromDouble(double framesPerSecond)
{
    if (!std::isfinite(framesPerSecond) || framesPerSecond <= 0 || framesPerSecond > 1000)
        return {};
    const double whole = std::round(framesPerSecond);
    if (std::abs(framesPerSecond - whole) < 0.001)
        return {int(whole), 1};
    const double ntsc = std::round(framesPerSecond * 1.001);
    if (std::abs(framesPerSecond - ntsc * 1000 / 1001) < 0.005)
        return {int(ntsc) * 1000, 1001};
    // 65535 keeps the time base within what MPEG-4 can signal.
    const AVRational q = av_d2q(framesPerSecond, 65535);
    return {q.num, q.den};
}

OutputPlan planOutput(const QString& fileName, int compressorIndex, QSize requested, QSize firstFrame,
                      double framesPerSecond)
{
    OutputPlan plan;
    const bool asf = endsWithWmv(fileName);
    plan.container = asf ? "asf" : "avi";
    plan.codec = codecForIndex(compressorIndex, asf);
    plan.pixelFormat = plan.codec->pixelFormat;
    plan.rate = frameRateFromDouble(framesPerSecond);
    plan.size = requested.width() > 0 && requested.height() > 0 ? requested : firstFrame;
    if (plan.codec->evenSize)
        plan.size = evenSize(plan.size);
    if (plan.codec->conform == Conform::Dv)
        conformToDv(plan, requested.height() > 0 ? requested.height() : firstFrame.height());
    return plan;
}

} // namespace kestrova
