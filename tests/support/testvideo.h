#pragma once
// Test clips made at test time with the ffmpeg program: every frame carries its own index as a
// bar code, a row of 16x16 blocks across the top (block b white when bit b of the index is set).
#include <QImage>
#include <QRect>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace kestrova::test {

struct TestClip {
    QString name;                 // base name in the media cache, e.g. "h264_bframes"
    QString extension = "avi";    // container, chosen by ffmpeg from the extension
    int width = 320;
    int height = 240;
    QString rate = "25";          // frames per second, as ffmpeg reads it ("30000/1001")
    int frames = 50;
    QStringList encodeArgs;       // codec options, e.g. {"-c:v", "mjpeg", "-q:v", "3"}
};

// The folder the clips are cached in (in the build folder).
QString testMediaDir();

// Makes the clip once and returns its path; empty (with a test failure) when ffmpeg fails.
QString makeTestClip(const TestClip& clip);
// The same with a 440 Hz tone as long as its pictures, as 16-bit PCM.
QString makeTestClipWithTone(const TestClip& clip);

// A 160x120 H.264 MP4 of `frames` bar-coded frames whose times alternate 15 and 35 ms apart,
// as a phone writes a variable frame rate (40 frames a second on average).
QString makeVariableRateClip(int frames);

// A 16:9 DV file (720x480, pixels of shape 32:27) showing a white disc on black, round at its
// display aspect: its diameter is kWideDiscDiameter pixels of the 854x480 display.
QString makeWideDiscClip();
constexpr int kWideDiscDiameter = 300;

// A 16:9 clip of white frames (640x360, MJPEG): its picture is the bright part of a view.
QString makeWideWhiteClip();

// A clip of `size` pixels of shape sarNum:sarDen (MJPEG, `frames` frames at `rate`, as ffmpeg
// reads it) showing a white disc on black, round at its display aspect, its diameter half the
// picture's height.
QString makeDiscClip(QSize size, int sarNum = 1, int sarDen = 1, const QString& rate = "25", int frames = 3);

// A second (30 frames) at 29.97 fps of 720x480 pixels showing a white disc on black, round at
// its display aspect, its diameter half the picture's height, as a camera or phone writes them:
// DV (`dv`, pixels of 8:9, or 32:27 when `wide`), else H.264 in MP4 whose square pixels' shape
// the file states (1:1) or leaves unstated.
struct DiscVideo {
    bool dv = false;
    bool wide = false;        // DV only: a 16:9 frame
    bool shapeStated = true;  // H.264 only
};
QString makeDiscVideo(const DiscVideo& video);

// A clip of `size` square pixels (MJPEG, 3 frames) showing two white 9x9 marks on black, centred
// at clipMark(size, 0) and clipMark(size, 1): a quarter and three quarters across, half-way down.
QString makeMarksClip(QSize size);
QPoint clipMark(QSize size, int which);

// The bounding box of the picture's bright pixels (grey above `above`); empty when there are none.
QRect brightBounds(const QImage& picture, int above = 128);
// A video's first frame decoded by the ffmpeg program at the display aspect its file states (its
// pixels' shape applied across, as a player applies it); null when it cannot be decoded.
QImage firstFrameAsShown(const QString& path);

// The index a frame carries, read from its bar code; -1 for a picture without one.
int readFrameIndex(const QImage& frame);
// The bar codes of every frame of a video, in order; empty when it does not open.
QList<int> framesOf(const QString& path);
// first, first + 1, ..., last.
QList<int> run(int first, int last);

// Runs a program and returns its standard output; empty on failure.
QString runAndRead(const QString& program, const QStringList& arguments);

// A written video's first video stream as ffprobe reads it, every frame counted.
struct VideoProbe {
    QString codec;  // ffprobe's codec name, e.g. "dvvideo"
    QSize size;
    QString rate;   // r_frame_rate, e.g. "30000/1001"
    QString displayAspect;  // display_aspect_ratio, e.g. "16:9"; "N/A" when the file states none
    int frames = -1;
};
VideoProbe probeVideo(const QString& path);

// One stream of a file as ffprobe reads it, its time span taken from its packets.
struct StreamProbe {
    QString codec;          // empty when the file has no such stream
    int sampleRate = 0;     // sound streams only
    int channels = 0;
    int packets = 0;
    double startSeconds = 0;   // the first packet's time
    double endSeconds = 0;     // the end of the last packet
    double seconds() const { return endSeconds - startSeconds; }
};
// selector: "v:0" or "a:0".
StreamProbe probeStream(const QString& path, const QString& selector);

// The largest step back in time between packets in file order, over all streams, in seconds:
// how far a reader must look ahead to play the streams together (0 for a perfectly interleaved
// file).
double worstInterleaveSeconds(const QString& path);

} // namespace kestrova::test
