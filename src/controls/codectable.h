#pragma once
// The ordered codec table every writer offers, and the rules that turn a writer's settings into
// the file it produces (container, encoder, pixel format, size, rate). No FFmpeg types here.
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <span>

namespace kestrova {

// Output must fit what a codec accepts: DV takes only two broadcast formats.
enum class Conform { None, Dv };

struct CodecEntry {
    const char* displayName;
    const char* encoder;      // FFmpeg encoder name
    const char* pixelFormat;  // FFmpeg pixel format name the encoder is fed
    bool evenSize;            // chroma subsampling needs even width and height
    bool asf;                 // may be stored in an ASF (.wmv) file
    Conform conform;
    int qscale;               // fixed quantiser for the lossy encoders; 0 = encoder default
    int keyInterval = 0;      // frames from one key frame to the next; 0 = encoder default
};

// Every entry in order, whether or not this FFmpeg build can encode it.
std::span<const CodecEntry> codecTable();

// The entries this FFmpeg build can encode, in table order: what videoCompressorNames() lists.
QList<const CodecEntry*> availableCodecs();

// Uncompressed video, used when no compressor is chosen.
const CodecEntry& uncompressedCodec();

struct FrameRate {
    int num = 30;
    int den = 1;
    bool operator==(const FrameRate&) const = default;
};

// 29.97 and its kin become the exact NTSC rationals (30000/1001); other rates the nearest fraction.
FrameRate frameRateFromDouble(double framesPerSecond);

// The shape of one stored pixel, width:height; 0:0 = square pixels, left unstated in the file.
struct SampleAspect {
    int num = 0;
    int den = 0;
    bool operator==(const SampleAspect&) const = default;
};

// What a writer produces for a given target name, compressor and sizes.
struct OutputPlan {
    const CodecEntry* codec = nullptr;
    const char* container = "avi";   // FFmpeg muxer name
    const char* pixelFormat = nullptr;
    QSize size;
    QRect picture;                   // where each picture is scaled to inside size; black around it
    SampleAspect sampleAspect;
    FrameRate rate;
    // Each picture reaches the file as it is given, none held in the encoder: a recording the disk
    // refuses ends at the picture refused, not up to a picture per core before it.
    bool picturesAtOnce = false;
};

// True when the codec writes frames at `framesPerSecond` as they are: DV keeps only its two
// broadcast rates (25 and 30000/1001) and would retime any other.
bool codecHoldsRate(const CodecEntry& codec, double framesPerSecond);

// The codec index to write a file of that name at `framesPerSecond` with: `compressorIndex` (a
// position in availableCodecs(), or -1 for uncompressed) when the codec the file gets from it
// holds that rate, else MJPEG's position, which holds any rate.
int codecIndexHoldingRate(const QString& fileName, int compressorIndex, double framesPerSecond);

// True when a file of that name can be written: AVI always; ASF (.wmv), MP4 (.mp4, .m4v) and
// QuickTime (.mov) when this FFmpeg build has their encoder.
bool canWriteContainer(const QString& fileName);

// requested 0x0 means the first frame's size. compressorIndex is a position in
// availableCodecs(); any other value means uncompressed (WMV 8 for an ASF target). MP4 and
// QuickTime targets are written with H.264 whatever the index.
// `pictureAspect` is the shape of the first frame's pixels (1:1 square, 0:0 not stated and taken
// as square): pictures kept at their size keep the display aspect they show at, their pixels'
// shape stated in the file; a requested size is filled with square pixels, and shows at its own
// width:height in DV too (a 720x480 canvas: 4:3 DV with bands above and below). DV output keeps the
// picture's display shape: a picture nearer (by ratio) 16:9 than 4:3 becomes wide DV, any other
// 4:3 DV, with black bands where the shape differs (a 3:2 picture: 4:3 DV with bands above and
// below); a picture of unstated pixels already at a DV frame size is stored as a 4:3 DV frame.
OutputPlan planOutput(const QString& fileName, int compressorIndex, QSize requested, QSize firstFrame,
                      double framesPerSecond, SampleAspect pictureAspect = {});

} // namespace kestrova
