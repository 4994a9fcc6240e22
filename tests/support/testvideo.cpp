/*
 * Makes the clips the tests play and reads clips back. Each maker builds an ffmpeg command line
 * and hands it to one cache function, which runs ffmpeg only when no file made with the same
 * arguments is stored yet. Some clips carry their own frame number as black and white blocks along
 * the top edge, so a decoded picture tells which frame it is; the filter that draws the blocks and
 * the function that reads them must agree on block size and bit order. Probing goes through
 * ffprobe's text output, while frame numbers are read through the program's own frame source.
 */
#include "support/testvideo.h"

#include "controls/framesource.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace kestrova::test {

QString testMediaDir()
{
    return QStringLiteral(KESTROVA_TEST_MEDIA_DIR);
}

namespace {
// Side in pixels of one bar code block, shared by the filter that draws it and by readFrameIndex.
// The filter text is part of the cache key, so changing this makes the bar code clips anew.
constexpr int kBlock = 16;

// Lowest bit leftmost: frame 5 (binary 101) has blocks 0 and 2 white and block 1 black. Full black
// and white leave a wide margin around the reader's threshold of 128 after lossy encoding.
QString barCodeFilter()
{
    // Luma of the top band: bit floor(X/16) of the frame number N; chroma neutral there.
    return QStringLiteral(
        "format=yuv420p,geq="
        "lum='if(lt(Y,%1),255*mod(floor(N/pow(2,floor(X/%1))),2),lum(X,Y))':"
        "cb='if(lt(Y,%1),128,cb(X,Y))':cr='if(lt(Y,%1),128,cr(X,Y))'")
        .arg(kBlock);
}
} // namespace

// Waits up to five minutes. A timeout, a program that cannot start and a nonzero exit code all
// give an empty string, just like a program that printed nothing, so callers see missing values
// instead of an error.
QString runAndRead(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(300000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// With -count_frames ffprobe decodes the whole stream, so the frame count is what was really read
// and not what the header claims; the time taken grows with the clip. If ffprobe fails, the result
// keeps its defaults.
VideoProbe probeVideo(const QString& path)
{
    const QString text = runAndRead("ffprobe", {"-v", "error", "-select_streams", "v:0", "-count_frames",
        "-show_entries", "stream=codec_name,width,height,r_frame_rate,display_aspect_ratio,nb_read_frames",
        "-of", "default=nw=1", path});
    VideoProbe result;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        const QString key = line.section('=', 0, 0);
        // Takes everything after the first equals sign, so a value may hold further ones.
        const QString value = line.section('=', 1);
        if (key == "codec_name") result.codec = value;
        if (key == "width") result.size.setWidth(value.toInt());
        if (key == "height") result.size.setHeight(value.toInt());
        if (key == "r_frame_rate") result.rate = value;
        if (key == "display_aspect_ratio") result.displayAspect = value;
        if (key == "nb_read_frames") result.frames = value.toInt();
    }
    return result;
}

// Asks ffprobe twice: once for the stream's header, once for the times of its packets. The
// selector is in ffprobe's own form, such as "a:0".
StreamProbe probeStream(const QString& path, const QString& selector)
{
    StreamProbe result;
    const QString header = runAndRead("ffprobe", {"-v", "error", "-select_streams", selector, "-show_entries",
        "stream=codec_name,sample_rate,channels", "-of", "default=nw=1", path});
    for (const QString& line : header.split('\n', Qt::SkipEmptyParts)) {
        const QString key = line.section('=', 0, 0);
        const QString value = line.section('=', 1);
        if (key == "codec_name") result.codec = value;
        if (key == "sample_rate") result.sampleRate = value.toInt();
        if (key == "channels") result.channels = value.toInt();
    }
    const QString packets = runAndRead("ffprobe", {"-v", "error", "-select_streams", selector, "-show_entries",
        "packet=pts_time,duration_time", "-of", "csv=p=0", path});
    // The first packet sets both ends outright, so the defaults never take part in the comparison.
    // After that the least start and the greatest end count, because packets come in file order,
    // which need not be the order they are shown in.
    bool first = true;
    for (const QString& line : packets.split('\n', Qt::SkipEmptyParts)) {
        const double start = line.section(',', 0, 0).toDouble();
        const double end = start + line.section(',', 1, 1).toDouble();
        result.startSeconds = first ? start : std::min(result.startSeconds, start);
        result.endSeconds = first ? end : std::max(result.endSeconds, end);
        first = false;
        ++result.packets;
    }
    return result;
}

// Goes through the packets of all streams in file order and finds how far one lies behind the
// latest time already seen. Times 0, 1.0, 0.4, 1.2 give 0.6, from the third packet. The very low
// starting value keeps the first packet from counting; no packets give 0.
double worstInterleaveSeconds(const QString& path)
{
    const QString packets = runAndRead("ffprobe", {"-v", "error", "-show_entries", "packet=dts_time",
        "-of", "csv=p=0", path});
    double latest = -1e9, worst = 0;
    for (const QString& line : packets.split('\n', Qt::SkipEmptyParts)) {
        const double time = line.section(',', 0, 0).toDouble();
        worst = std::max(worst, latest - time);
        latest = std::max(latest, time);
    }
    return worst;
}

namespace {

// Runs ffmpeg with `args` (the output name added) once and returns the cached file's path.
QString cachedClip(const QString& name, const QString& extension, QStringList args)
{
    // The key covers every argument but the output name, so changed arguments lead to a new file
    // and never to a stale one. The separator keeps "ab", "c" apart from "a", "bc".
    const QByteArray key = QCryptographicHash::hash(args.join('\x1f').toUtf8(), QCryptographicHash::Sha1).toHex().left(10);
    const QString target = testMediaDir() + "/" + name + "-" + key + "." + extension;
    // A missing file has size 0 here, so a missing and an empty clip are both made.
    if (QFileInfo(target).size() > 0)
        return target;
    // The partial file is written in this same folder because a rename cannot cross file systems.
    QDir().mkpath(testMediaDir());
    // Parallel tests may make the same clip: each writes its own file, the rename is atomic.
    const QString partial = testMediaDir() + "/" + QUuid::createUuid().toString(QUuid::Id128)
        + "." + extension;
    QProcess ffmpeg;
    // Puts ffmpeg's error text into the output that the failure message below prints.
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    // The random partial name is added only now, after the key was taken; otherwise no run would
    // find an earlier clip.
    ffmpeg.start("ffmpeg", args << partial);
    const bool finished = ffmpeg.waitForFinished(300000);
    if (!finished || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg could not make " << name.toStdString() << ": "
                      << ffmpeg.readAll().toStdString();
        QFile::remove(partial);
        return QString();
    }
    // rename() replaces atomically: a test reading the clip never sees it missing, even when
    // another test made it at the same moment.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(partial);
        ADD_FAILURE() << "could not store " << target.toStdString();
        return QString();
    }
    return target;
}

QStringList ffmpegStart() { return {"-hide_banner", "-loglevel", "error", "-y"}; }

// The clip's pictures, with `sound` inputs beside them and `soundOutput` options.
QString makeClip(const TestClip& clip, const QStringList& sound, const QStringList& soundOutput)
{
    const QStringList source = {
        "-f", "lavfi", "-i",
        QString("testsrc2=size=%1x%2:rate=%3").arg(clip.width).arg(clip.height).arg(clip.rate)};
    // The test source has no end of its own, so -frames:v is what stops the pictures.
    return cachedClip(clip.name, clip.extension,
                      ffmpegStart() + source + sound
                          + QStringList{"-vf", barCodeFilter(), "-frames:v", QString::number(clip.frames)}
                          + clip.encodeArgs + soundOutput);
}

} // namespace

QString makeTestClip(const TestClip& clip)
{
    return makeClip(clip, {}, {});
}

QString makeTestClipWithTone(const TestClip& clip)
{
    // The sine source is endless too and -frames:v limits only the pictures, so -shortest ends the
    // sound with them.
    return makeClip(clip, {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000"},
                    {"-c:a", "pcm_s16le", "-shortest"});
}

QString makeVariableRateClip(int frames)
{
    // Times in ms (time base 1/1000), kept by the encoder as they are.
    const QString timing = "settb=1/1000,setpts=floor(N/2)*50+mod(N\\,2)*15";
    // Frames fall at 0, 15, 50, 65, 100, 115 ms and so on, gaps of 15 and 35 ms in turn.
    // Passthrough keeps ffmpeg from repeating or dropping frames to even them out.
    return cachedClip("vfr_h264", "mp4",
                      ffmpegStart() + QStringList{"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=40", "-vf",
                                                  barCodeFilter() + "," + timing, "-frames:v", QString::number(frames),
                                                  "-fps_mode", "passthrough", "-enc_time_base", "1:1000", "-c:v",
                                                  "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
}

QString makeWideDiscClip()
{
    // The disc is round where x is stretched by 32/27, as the file is shown.
    const QString disc = QString("format=gray,geq=lum='if(lt(hypot(X*32/27-427\\,Y-240)\\,%1)\\,235\\,16)',"
                                 "format=yuv411p").arg(kWideDiscDiameter / 2);
    // 720 stored pixels are shown 853 wide, which puts the centre at 427; as stored, the disc is
    // narrower than it is high by 27/32.
    return cachedClip("wide_disc_dv", "avi",
                      ffmpegStart() + QStringList{"-f", "lavfi", "-i", "color=c=black:s=720x480:r=30000/1001", "-vf", disc,
                                                  "-frames:v", "3", "-c:v", "dvvideo", "-aspect", "16:9"});
}

QString makeWideWhiteClip()
{
    return cachedClip("wide_white", "avi",
                      ffmpegStart() + QStringList{"-f", "lavfi", "-i", "color=c=white:s=640x360:r=25", "-frames:v", "3",
                                                  "-c:v", "mjpeg", "-q:v", "2"});
}

// The radius is a quarter of the height and the centre is in display pixels: 720x480 with pixels
// of 8:9 gives centre 320, 240 and radius 120.
QString makeDiscClip(QSize size, int sarNum, int sarDen, const QString& rate, int frames)
{
    const int w = size.width(), h = size.height();
    // Round in display pixels: x stretched by the pixels' shape, as the file is shown.
    const QString disc = QString("format=gray,geq=lum='if(lt(hypot(X*%1/%2-%3\\,Y-%4)\\,%5)\\,235\\,16)',"
                                 "format=yuvj420p,setsar=%1/%2")
                             .arg(sarNum).arg(sarDen).arg(double(w) * sarNum / sarDen / 2).arg(h / 2).arg(h / 4);
    // The default rate and frame count add nothing to the name. The slash of a rate like
    // 30000/1001 is removed, as it would be taken for a folder.
    const QString name = QString("disc_%1x%2_sar%3-%4").arg(w).arg(h).arg(sarNum).arg(sarDen)
                         + (rate == "25" && frames == 3 ? QString() : QString("_%1_%2").arg(rate).arg(frames).remove('/'));
    return cachedClip(name, "avi",
                      ffmpegStart() + QStringList{"-f", "lavfi", "-i", QString("color=c=black:s=%1x%2:r=%3").arg(w).arg(h).arg(rate),
                                                  "-vf", disc, "-frames:v", QString::number(frames), "-c:v", "mjpeg",
                                                  "-q:v", "2"});
}

QString makeDiscVideo(const DiscVideo& video)
{
    // Pixel shapes are 1:1 for H.264, 32:27 for wide DV and 8:9 for other DV, so the centre lies
    // at 360, 426.67 or 320 display pixels.
    const int sarNum = !video.dv ? 1 : video.wide ? 32 : 8, sarDen = !video.dv ? 1 : video.wide ? 27 : 9;
    QString disc = QString("format=gray,geq=lum='if(lt(hypot(X*%1/%2-%3\\,Y-240)\\,120)\\,235\\,16)',")
                       .arg(sarNum).arg(sarDen).arg(720.0 * sarNum / sarDen / 2);
    QStringList encode;
    QString name, extension = "mp4";
    if (video.dv) {
        disc += "format=yuv411p";
        encode = {"-c:v", "dvvideo", "-aspect", video.wide ? "16:9" : "4:3"};
        name = video.wide ? "disc_dv_wide" : "disc_dv";
        extension = "avi";
    } else {
        // A ratio of 0 means unknown to ffmpeg, so that file does not state its pixel shape.
        disc += video.shapeStated ? "format=yuv420p,setsar=1" : "format=yuv420p,setsar=0";
        encode = {"-c:v", "libx264", "-preset", "ultrafast"};
        name = video.shapeStated ? "disc_h264_square" : "disc_h264_unstated";
    }
    return cachedClip(name, extension,
                      ffmpegStart() + QStringList{"-f", "lavfi", "-i", "color=c=black:s=720x480:r=30000/1001", "-vf", disc,
                                                  "-frames:v", "30"} + encode);
}

// Marks lie at a quarter and three quarters of the width, at half height: 640x360 gives 160, 180
// and 480, 180.
QPoint clipMark(QSize size, int which) { return {size.width() * (which == 0 ? 1 : 3) / 4, size.height() / 2}; }

QString makeMarksClip(QSize size)
{
    // Each mark is a 9x9 square around its point, as distances 0 to 4 pass the test. In the filter
    // the product acts as "and", the sum as "or".
    const QPoint a = clipMark(size, 0), b = clipMark(size, 1);
    const QString marks = QString("format=gray,geq=lum='if(lt(abs(Y-%1)\\,5)*(lt(abs(X-%2)\\,5)+lt(abs(X-%3)\\,5))"
                                  "\\,235\\,16)',format=yuvj420p")
                              .arg(a.y()).arg(a.x()).arg(b.x());
    return cachedClip(QString("marks_%1x%2").arg(size.width()).arg(size.height()), "avi",
                      ffmpegStart() + QStringList{"-f", "lavfi", "-i",
                                                  QString("color=c=black:s=%1x%2:r=25").arg(size.width()).arg(size.height()),
                                                  "-vf", marks, "-frames:v", "3", "-c:v", "mjpeg", "-q:v", "2"});
}

// Stays a null rectangle when no pixel is brighter than the limit; a pixel exactly at it does not
// count.
QRect brightBounds(const QImage& picture, int above)
{
    QRect bounds;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) > above)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

QImage firstFrameAsShown(const QString& path)
{
    const QTemporaryDir dir;
    const QString shown = dir.filePath("shown.png");
    // Stretches the width by the pixel shape and rounds down to an even number: 720 at 32:27
    // becomes 852.
    runAndRead("ffmpeg", ffmpegStart() + QStringList{"-i", path, "-frames:v", "1", "-vf", "scale=trunc(iw*sar/2)*2:ih",
                                                     shown});
    return QImage(shown);
}

// Samples the middle of each block, away from edges that encoding blurs. A 160 pixel wide picture
// holds 10 bits, so frame 1024 reads as 0 again. A null picture, or one lower than a block, gives
// -1.
int readFrameIndex(const QImage& frame)
{
    if (frame.isNull() || frame.height() < kBlock)
        return -1;
    const int bits = std::min(frame.width() / kBlock, 24);
    int index = 0;
    for (int b = 0; b < bits; ++b) {
        if (qGray(frame.pixel(b * kBlock + kBlock / 2, kBlock / 2)) > 128)
            index |= 1 << b;
    }
    return index;
}

// Empty when the clip cannot be opened; a frame that comes back null stands in the list as -1.
QList<int> framesOf(const QString& path)
{
    QList<int> indexes;
    const auto source = openFrameSource(path);
    if (!source)
        return indexes;
    for (qint64 i = 0; i < source->info().frameCount; ++i)
        indexes << readFrameIndex(source->frame(i));
    return indexes;
}

// Both ends are included: 3 to 5 gives 3, 4, 5, and a last below first gives an empty list. The
// result compares directly with that of framesOf.
QList<int> run(int first, int last)
{
    QList<int> indexes;
    for (int i = first; i <= last; ++i)
        indexes << i;
    return indexes;
}

} // namespace kestrova::test
