#include "controls/codectable.h"

#include <climits>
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

// MP4 and QuickTime files are written with H.264 whatever codec is chosen: the codecs of the table
// are AVI and ASF codecs. A key frame every 12 frames keeps seeks short.
constexpr CodecEntry kH264 = {"H.264", "libx264", "yuv420p", true, false, Conform::None, 0, 12};

const CodecEntry& asfDefaultCodec()
{
    return kCodecs[std::size(kCodecs) - 1];
}

// The muxer a file of that name is written with.
const char* containerFor(const QString& fileName)
{
    const QString suffix = fileName.section('.', -1).toLower();
    if (suffix == "wmv")
        return "asf";
    if (suffix == "mp4" || suffix == "m4v")
        return "mp4";
    if (suffix == "mov")
        return "mov";
    return "avi";
}

QSize evenSize(QSize size)
{
    return {std::max(2, size.width() & ~1), std::max(2, size.height() & ~1)};
}

bool isDvFrameSize(QSize size)
{
    return size == QSize(720, 480) || size == QSize(720, 576);
}

// The wide shape serves pictures nearer (by ratio) to 16:9 than to 4:3.
bool suitsWideDv(double shape)
{
    return shape * shape > (4.0 / 3) * (16.0 / 9);
}

// The part of a frame shown at displayAspect that a picture of `shape` fills with its own shape,
// centred. Edges fall on multiples of 4 across and 2 down, whole chroma samples for DV's formats;
// a shape within 1% of the frame's fills it.
QRect fittedPicture(QSize frame, double displayAspect, double shape)
{
    if (std::abs(shape / displayAspect - 1) < 0.01)
        return QRect(QPoint(0, 0), frame);
    if (shape > displayAspect) {
        const int height = int(std::lround(frame.height() * displayAspect / shape / 2)) * 2;
        const int top = (frame.height() - height) / 4 * 2;
        return QRect(0, top, frame.width(), height);
    }
    const int width = int(std::lround(frame.width() * shape / displayAspect / 4)) * 4;
    const int left = (frame.width() - width) / 8 * 4;
    return QRect(left, 0, width, frame.height());
}

bool isSquare(SampleAspect aspect)
{
    return aspect.num <= 0 || aspect.den <= 0 || aspect.num == aspect.den;
}

// The width:height a picture of that size and pixel shape shows at.
double displayShapeOf(QSize picture, SampleAspect aspect)
{
    const double shape = double(picture.width()) / picture.height();
    return isSquare(aspect) ? shape : shape * aspect.num / aspect.den;
}

// The pixel shape that shows a frame of `size` at the display shape of `picture`; 0:0 for square.
SampleAspect sampleAspectFor(QSize size, QSize picture, SampleAspect pictureAspect)
{
    if (isSquare(pictureAspect) || size.isEmpty() || picture.isEmpty())
        return {};
    AVRational shape{};
    av_reduce(&shape.num, &shape.den, int64_t(pictureAspect.num) * picture.width() * size.height(),
              int64_t(pictureAspect.den) * picture.height() * size.width(), INT_MAX);
    return shape.num == shape.den ? SampleAspect{} : SampleAspect{shape.num, shape.den};
}

// NTSC unless the requested height or rate says PAL. `picture` is the size pictures are given at,
// `pictureAspect` the shape of their pixels. Pictures at a DV frame size whose pixel shape nobody
// stated (a writer given only pictures) are taken for DV's own 4:3 frames and fill it; any other
// picture keeps the shape it shows at inside the frame, with black bands.
void conformToDv(OutputPlan& plan, QSize picture, SampleAspect pictureAspect)
{
    const bool pal = picture.height() == 576 || plan.rate == FrameRate{25, 1};
    const bool dvFrame = pictureAspect == SampleAspect{} && isDvFrameSize(picture);
    const double pictureShape = displayShapeOf(picture, pictureAspect);
    const bool wide = !dvFrame && suitsWideDv(pictureShape);
    plan.size = pal ? QSize(720, 576) : QSize(720, 480);
    plan.rate = pal ? FrameRate{25, 1} : FrameRate{30000, 1001};
    plan.pixelFormat = pal ? "yuv420p" : "yuv411p";
    // The pixel shapes that make the frame show 4:3 or 16:9; FFmpeg's DV encoder also sets the
    // frame's wide flag from them.
    if (pal)
        plan.sampleAspect = wide ? SampleAspect{64, 45} : SampleAspect{16, 15};
    else
        plan.sampleAspect = wide ? SampleAspect{32, 27} : SampleAspect{8, 9};
    const double displayAspect = wide ? 16.0 / 9 : 4.0 / 3;
    plan.picture = fittedPicture(plan.size, displayAspect, dvFrame ? displayAspect : pictureShape);
}

const CodecEntry* codecForIndex(int compressorIndex, const char* container)
{
    const bool asf = QLatin1String(container) == QLatin1String("asf");
    if (QLatin1String(container) == QLatin1String("mp4") || QLatin1String(container) == QLatin1String("mov"))
        return &kH264;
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

bool codecHoldsRate(const CodecEntry& codec, double framesPerSecond)
{
    if (codec.conform != Conform::Dv)
        return true;
    const FrameRate rate = frameRateFromDouble(framesPerSecond);
    return rate == FrameRate{25, 1} || rate == FrameRate{30000, 1001};
}

bool canWriteContainer(const QString& fileName)
{
    const QString suffix = fileName.section('.', -1).toLower();
    if (suffix == "avi")
        return true;
    const QStringList others = {"wmv", "mp4", "m4v", "mov"};
    return others.contains(suffix) && avcodec_find_encoder_by_name(codecForIndex(-1, containerFor(fileName))->encoder);
}

int codecIndexHoldingRate(const QString& fileName, int compressorIndex, double framesPerSecond)
{
    if (codecHoldsRate(*codecForIndex(compressorIndex, containerFor(fileName)), framesPerSecond))
        return compressorIndex;
    const QList<const CodecEntry*> codecs = availableCodecs();
    for (int i = 0; i < codecs.size(); ++i) {
        if (QLatin1String(codecs[i]->encoder) == QLatin1String("mjpeg"))
            return i;
    }
    return compressorIndex;
}

OutputPlan planOutput(const QString& fileName, int compressorIndex, QSize requested, QSize firstFrame,
                      double framesPerSecond, SampleAspect pictureAspect)
{
    OutputPlan plan;
    plan.container = containerFor(fileName);
    plan.codec = codecForIndex(compressorIndex, plan.container);
    plan.pixelFormat = plan.codec->pixelFormat;
    plan.rate = frameRateFromDouble(framesPerSecond);
    const bool sizeRequested = requested.width() > 0 && requested.height() > 0;
    const QSize picture = sizeRequested ? requested : firstFrame;
    // A requested size is filled with square pixels (a composed canvas, a frame shown at its
    // display size): at DV's own size it is a 3:2 picture, not a DV frame.
    const SampleAspect aspect = sizeRequested ? SampleAspect{1, 1} : pictureAspect;
    plan.size = plan.codec->evenSize ? evenSize(picture) : picture;
    if (plan.codec->conform == Conform::Dv) {
        conformToDv(plan, picture, aspect);
    } else {
        plan.picture = QRect(QPoint(0, 0), plan.size);
        plan.sampleAspect = sampleAspectFor(plan.size, picture, aspect);
    }
    return plan;
}

} // namespace kestrova
