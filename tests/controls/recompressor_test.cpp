// Recompression read back with ffprobe and by bar code: the frames of the segment, the overlay
// stretched to the frame size, DV conforming, codec failures, cancel, and the control's events.
#include "controls/audiodecoder.h"
#include "support/waiting.h"
#include "controls/framesource.h"
#include "controls/recompressor.h"
#include "controls/videocapx.h"
#include "controls/videowriter.h"
#include "support/files.h"
#include "support/filesizelimit.h"
#include "support/testvideo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::test;

namespace {

int codecIndex(const char* name) { return int(videoCompressorNames().indexOf(name)); }

QString barClip(int frames = 100)
{
    return makeTestClip({"recompress_320x240", "avi", 320, 240, "25", frames, {"-c:v", "mjpeg", "-q:v", "2"}});
}

RecompressRequest makeRequest(const QString& source, const QString& target, double fromMs, double toMs,
                              const char* codec, const QImage& overlay = QImage())
{
    RecompressRequest request;
    request.source = source;
    request.target = target;
    request.fromMs = fromMs;
    request.toMs = toMs;
    request.compressorIndex = codecIndex(codec);
    request.overlay = overlay;
    return request;
}

// Makes a file with the ffmpeg program once, in the test media folder.
QString madeOnce(const QString& name, const QStringList& arguments)
{
    const QString path = testMediaDir() + "/" + name;
    if (QFileInfo(path).size() > 0)
        return path;
    const QString partial = path + "." + QUuid::createUuid().toString(QUuid::Id128) + "." + QFileInfo(name).suffix();
    runAndRead("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments + QStringList{partial});
    QFile::rename(partial, path);
    EXPECT_GT(QFileInfo(path).size(), 0) << name.toStdString();
    return path;
}

// A tone that starts at 2 s, as a WAV of the given length.
QString lateToneWav(double seconds)
{
    return madeOnce(QString("late_tone_%1s.wav").arg(seconds),
                    {"-f", "lavfi", "-i", QString("aevalsrc='if(lt(t,2),0,0.5*sin(2*PI*440*t))':s=44100:d=%1").arg(seconds),
                     "-c:a", "pcm_s16le"});
}

// The 100-frame bar clip (4 s at 25 fps) with that sound under it: silent, then a tone from 2 s.
QString barClipWithSound()
{
    return madeOnce("recompress_with_sound.avi", {"-i", barClip(), "-i", lateToneWav(4), "-map", "0:v", "-map", "1:a",
                                                 "-c:v", "copy", "-c:a", "pcm_s16le"});
}

// The loudness (RMS of the samples) of the first `ms` of a file's sound.
double leadingLoudness(const QString& path, double ms)
{
    AudioDecoder decoder;
    if (!decoder.open(path))
        return -1;
    const qint64 wanted = qint64(ms * decoder.sampleRate() / 1000) * AudioDecoder::kChannels;
    double sum = 0;
    qint64 count = 0;
    while (count < wanted) {
        const QByteArray pcm = decoder.next();
        if (pcm.isEmpty())
            break;
        const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
        for (qsizetype i = 0; i < pcm.size() / 2 && count < wanted; ++i, ++count)
            sum += double(samples[i]) * samples[i];
    }
    return count > 0 ? std::sqrt(sum / count) : -1;
}

constexpr double kFrameSeconds = 0.04;

bool reddish(QRgb p) { return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90; }
bool bluish(QRgb p) { return qBlue(p) > 180 && qRed(p) < 90 && qGreen(p) < 90; }

class Recompressor : public ::testing::Test {
protected:
    QString target(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    std::atomic<bool> cancel{false};
};

} // namespace

// Marks 10..99 at 40 ms a frame; a half-size drawing lands where it was drawn on a full-size view.
TEST_F(Recompressor, SegmentWritesTheFramesShownAtItsBoundsWithTheOverlayStretched)
{
    QImage overlay(160, 120, QImage::Format_RGB32);
    overlay.fill(Qt::white);
    QPainter(&overlay).fillRect(20, 60, 120, 2, QColor(255, 0, 0));
    RecompressRequest request = makeRequest(barClip(), target("segment.avi"), 400, 3960, "MJPEG Compressor", overlay);

    const RecompressResult result = recompress(request, cancel);
    ASSERT_EQ(result.outcome, RecompressOutcome::Completed) << result.error.toStdString();
    EXPECT_EQ(result.framesWritten, 90);
    const VideoProbe p = probeVideo(request.target);
    EXPECT_EQ(p.codec, "mjpeg");
    EXPECT_EQ(p.size, QSize(320, 240));
    EXPECT_EQ(p.rate, "25/1");
    EXPECT_EQ(p.frames, 90);
    EXPECT_EQ(framesOf(request.target), run(10, 99));

    const auto written = openFrameSource(request.target);
    ASSERT_TRUE(written);
    EXPECT_EQ(readFrameIndex(written->frame(0)), 10);
    const QImage last = written->frame(89);
    EXPECT_EQ(readFrameIndex(last), 99);
    EXPECT_TRUE(reddish(last.pixel(160, 121)));
    EXPECT_TRUE(reddish(last.pixel(50, 121)));
    EXPECT_FALSE(reddish(last.pixel(160, 60)));    // where the half-size drawing's pixels sat
    EXPECT_FALSE(reddish(last.pixel(300, 121)));
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.part*"}).isEmpty());
}

// A patch per frame (a block that moves with the frame's number) replaces the overlay's own
// pixels under it, whatever size the overlay is stretched from.
TEST_F(Recompressor, EachFramesPatchReplacesTheOverlayUnderIt)
{
    for (const int k : {1, 2}) {   // frame pixels per overlay pixel: 2, a half-size overlay stretched
        QImage overlay(320 / k, 240 / k, QImage::Format_RGB32);
        overlay.fill(Qt::white);
        QPainter(&overlay).fillRect(20 / k, 100 / k, 280 / k, 8 / k, QColor(255, 0, 0));   // frame rows 100..107
        RecompressRequest request = makeRequest(barClip(), target(QString("patched%1.avi").arg(k)), 0, 0,
                                                "MJPEG Compressor", overlay);
        // The patch covers frame x 80..239, rows 80..139: white but for a 16-pixel blue block at x 80 + 8 x frame.
        request.overlayPatchOfFrame = [k](qint64 frame) {
            QImage patch(160 / k, 60 / k, QImage::Format_RGB32);
            patch.fill(Qt::white);
            QPainter(&patch).fillRect(int(8 * frame) / k, 0, 16 / k, 60 / k, QColor(0, 0, 255));
            return OverlayPatch{patch, QPoint(80 / k, 80 / k)};
        };
        const RecompressResult result = recompress(request, cancel);
        ASSERT_EQ(result.outcome, RecompressOutcome::Completed) << result.error.toStdString();
        const auto written = openFrameSource(request.target);
        const auto source = openFrameSource(request.source);
        ASSERT_TRUE(written && source);
        for (const int frame : {2, 15}) {
            const QImage picture = written->frame(frame);
            const int block = 80 + 8 * frame + 8;   // the block's middle
            EXPECT_TRUE(reddish(picture.pixel(40, 104))) << "scale " << k << " frame " << frame;    // outside the patch
            EXPECT_TRUE(reddish(picture.pixel(270, 104))) << "scale " << k << " frame " << frame;
            EXPECT_TRUE(bluish(picture.pixel(block, 104))) << "scale " << k << " frame " << frame;
            EXPECT_TRUE(bluish(picture.pixel(block, 130))) << "scale " << k << " frame " << frame;
            // Inside the patch, away from the block: the source's own picture, not the overlay's bar.
            const int clear = block < 160 ? 200 : 100;
            const QRgb a = picture.pixel(clear, 104), b = source->frame(frame).pixel(clear, 104);
            EXPECT_LT(std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}), 48)
                << "scale " << k << " frame " << frame;
        }
    }
}

// An overlay is painted into each frame's own planes where their format allows: beyond its
// 16-pixel blocks (and one block more, for the codec's) the frames are written exactly as
// without it, and the part repainted around the drawing keeps the picture's colours (a range
// or matrix taken wrongly on the way back shifts its mid-tones by several levels). Frames of a
// format it cannot repaint so (4:1:1) are converted whole and still carry the drawing.
TEST_F(Recompressor, AnOverlayChangesOnlyThePartItCovers)
{
    struct Case {
        const char* format;
        QStringList encodeArgs;
        bool inPlace;
    };
    const Case cases[] = {
        {"yuv420p", {"-c:v", "ffv1", "-pix_fmt", "yuv420p"}, true},
        {"yuvj422p", {"-c:v", "mjpeg", "-q:v", "2", "-pix_fmt", "yuvj422p"}, true},
        {"yuv444p", {"-c:v", "ffv1", "-pix_fmt", "yuv444p"}, true},
        {"yuv411p", {"-c:v", "ffv1", "-pix_fmt", "yuv411p"}, false},
    };
    QImage overlay(320, 240, QImage::Format_RGB32);
    overlay.fill(Qt::white);
    const QRect bar(140, 120, 60, 4);   // repainted in blocks x 128..207, rows 112..127
    QPainter(&overlay).fillRect(bar, QColor(255, 0, 0));
    const QRect repainted(128, 112, 80, 16);
    const QRect near = repainted.adjusted(-16, -16, 16, 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const QString clip = makeTestClip({QString("overlay_%1").arg(c.format), "avi", 320, 240, "25", 5, c.encodeArgs});
        const QString with = target(QString("%1_with.avi").arg(c.format));
        const QString without = target(QString("%1_without.avi").arg(c.format));
        ASSERT_EQ(recompress(makeRequest(clip, with, 0, 0, "MJPEG Compressor", overlay), cancel).outcome,
                  RecompressOutcome::Completed);
        ASSERT_EQ(recompress(makeRequest(clip, without, 0, 0, "MJPEG Compressor"), cancel).outcome,
                  RecompressOutcome::Completed);
        const auto a = openFrameSource(with);
        const auto b = openFrameSource(without);
        ASSERT_TRUE(a && b);
        for (const int frame : {0, 4}) {
            const QImage drawn = a->frame(frame), plain = b->frame(frame);
            EXPECT_TRUE(reddish(drawn.pixel(bar.center()))) << "frame " << frame;
            int beyond = 0, around = 0;
            double aroundDifference = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x) {
                    const QRgb p = drawn.pixel(x, y), q = plain.pixel(x, y);
                    beyond += !near.contains(x, y) && p != q;
                    if (repainted.contains(x, y) && !bar.adjusted(0, -2, 0, 2).contains(x, y)) {
                        ++around;
                        aroundDifference += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                                            + std::abs(qBlue(p) - qBlue(q));
                    }
                }
            if (c.inPlace) {
                EXPECT_EQ(beyond, 0) << "pixels changed beyond the overlay at frame " << frame;
            }
            EXPECT_LT(aroundDifference / (3 * around), 3.0) << "frame " << frame;
        }
    }
}

TEST_F(Recompressor, DvAtAnotherSizeIsConformedToAValidDvFile)
{
    RecompressRequest request = makeRequest(barClip(10), target("dv.avi"), 0, 0, "DV Video Encoder");
    const RecompressResult result = recompress(request, cancel);
    ASSERT_EQ(result.outcome, RecompressOutcome::Completed) << result.error.toStdString();
    const VideoProbe p = probeVideo(request.target);
    EXPECT_EQ(p.codec, "dvvideo");
    EXPECT_EQ(p.size, QSize(720, 576));
    EXPECT_EQ(p.rate, "25/1");
    EXPECT_EQ(p.frames, 10);
}

// MPEG-4 takes no side of 8192 pixels: the failure is reported and the old target stays.
TEST_F(Recompressor, ACodecThatCannotTakeTheSizeFailsAndLeavesTheTargetAlone)
{
    const QString wide = makeTestClip({"recompress_8192x16", "avi", 8192, 16, "25", 3, {"-c:v", "mjpeg"}});
    RecompressRequest request = makeRequest(wide, target("wide.avi"), 0, 0, "MPEG-4 Part 2 Video");
    QFile old(request.target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    const RecompressResult result = recompress(request, cancel);
    EXPECT_EQ(result.outcome, RecompressOutcome::Failed);
    EXPECT_FALSE(result.error.isEmpty());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.part*"}).isEmpty());

    request.source = target("missing.avi");
    EXPECT_EQ(recompress(request, cancel).outcome, RecompressOutcome::Failed);
}

// A file named like an earlier fixed temporary name is a bystander: it survives a finished and a
// failed export; a target whose name is as long as a name may be is still written.
TEST_F(Recompressor, TemporaryNamesNeverTouchOtherFiles)
{
    const QStringList bystanders = {target("export.new.avi"), target("export.part.avi")};
    for (const QString& name : bystanders)
        ASSERT_TRUE(putFile(name, "bystander"));
    EXPECT_EQ(recompress(makeRequest(barClip(10), target("export.avi"), 0, 0, "MJPEG Compressor"), cancel).outcome,
              RecompressOutcome::Completed);
    const RecompressRequest large = makeRequest(barClip(), target("export.avi"), 0, 0, "MJPEG Compressor");
    {
        const FileSizeLimit diskFull(16 * 1024);
        EXPECT_EQ(recompress(large, cancel).outcome, RecompressOutcome::Failed);
    }
    for (const QString& name : bystanders)
        EXPECT_EQ(fileBytes(name), "bystander") << name.toStdString();

    const QString longest = target(QString(251, QChar('x')) + ".avi");
    const RecompressResult result = recompress(makeRequest(barClip(10), longest, 0, 0, "MJPEG Compressor"), cancel);
    EXPECT_EQ(result.outcome, RecompressOutcome::Completed) << result.error.toStdString();
    EXPECT_EQ(probeVideo(longest).frames, 10);
}

// A cancel stops the job and removes its temporary file; the old target stays. Asked to keep
// what was written, it leaves a readable video of exactly those frames as the target.
TEST_F(Recompressor, CancelRemovesItsTemporaryFileOrKeepsThePartWrittenWhenAsked)
{
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "keep" : "discard");
        cancel = false;
        const std::atomic<bool> keepPartial{keep};
        RecompressRequest request = makeRequest(barClip(), target("partial.avi"), 0, 0, "MJPEG Compressor");
        ASSERT_TRUE(putFile(request.target, "old"));
        const RecompressResult result = recompress(request, cancel, [this](int percent) {
            if (percent >= 10)
                cancel = true;
        }, &keepPartial);
        ASSERT_EQ(result.outcome, RecompressOutcome::Cancelled);
        EXPECT_GE(result.framesWritten, 10);
        EXPECT_LT(result.framesWritten, 100);
        EXPECT_TRUE(QDir(dir.path()).entryList({"*.part*"}).isEmpty());
        if (keep)
            EXPECT_EQ(probeVideo(request.target).frames, result.framesWritten);
        else
            EXPECT_EQ(fileBytes(request.target), "old");
    }
}

// The control runs the job on a worker thread and reports on the window thread; the answer to
// the progress event cancels; a second job waits its turn; unloading the control stops a job.
TEST_F(Recompressor, ControlReportsOnTheWindowThreadAndStopsWhenAskedOrDestroyed)
{
    const QString clip = barClip();
    std::unique_ptr<VideoCapX> writer(createVideoCapX());
    writer->setVideoCompressorIndex(codecIndex("MJPEG Compressor"));
    QSignalSpy completed(writer.get(), &VideoCapX::Recompresscompleted);
    QList<long> percents;
    QObject::connect(writer.get(), &VideoCapX::RecompressProgress, [&](long percent, long& answer) {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        percents << percent;
        answer = percent >= 20 ? -1 : 0;
    });
    EXPECT_EQ(writer->RecompressFile(clip, target("events.avi")), 1);
    EXPECT_EQ(writer->RecompressFile(clip, target("other.avi")), 0);
    ASSERT_TRUE(completed.wait(kestrova::test::kPatienceMs));
    EXPECT_EQ(writer->RecompressResultCode(), 0);
    EXPECT_FALSE(writer->Recompressing());
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_LT(percents.last(), 100);

    // Completed run after a cancelled one.
    QObject::disconnect(writer.get(), &VideoCapX::RecompressProgress, nullptr, nullptr);
    EXPECT_EQ(writer->RecompressSegment(clip, "", target("whole.avi"), 0, 1960), 1);
    ASSERT_TRUE(completed.wait(kestrova::test::kPatienceMs));
    EXPECT_EQ(writer->RecompressResultCode(), 1);
    EXPECT_EQ(probeVideo(target("whole.avi")).frames, 50);

    // The sound: the source's own through RecompressFile, a given file through RecompressSegment,
    // in the codec the control holds.
    EXPECT_EQ(writer->RecompressFile(barClipWithSound(), target("own.avi")), 1);
    ASSERT_TRUE(completed.wait(kestrova::test::kPatienceMs));
    EXPECT_EQ(writer->RecompressResultCode(), 1);
    EXPECT_EQ(probeStream(target("own.avi"), "a:0").codec, "pcm_s16le");
    writer->setAudioCompressorIndex(audioCompressorNames().indexOf("IMA ADPCM"));
    EXPECT_EQ(writer->RecompressSegment(clip, lateToneWav(4), target("laid.avi"), 0, 0), 1);
    ASSERT_TRUE(completed.wait(kestrova::test::kPatienceMs));
    EXPECT_EQ(writer->RecompressResultCode(), 1);
    EXPECT_EQ(probeStream(target("laid.avi"), "a:0").codec, "adpcm_ima_wav");

    EXPECT_EQ(writer->RecompressFile(clip, target("dropped.avi")), 1);
    writer.reset();   // waits for the worker; no event reaches a control that is gone
    QCoreApplication::processEvents();
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.part*"}).isEmpty());
}

namespace {

struct LaidSound {
    const char* label;
    const char* target;
    double wavSeconds;     // the video runs 4 s
    const char* audioCodec;
};

void PrintTo(const LaidSound& c, std::ostream* os) { *os << c.label; }

class RecompressLaysSound : public ::testing::TestWithParam<LaidSound> {
protected:
    QTemporaryDir dir;
    std::atomic<bool> cancel{false};
};

} // namespace

// A sound file laid under the whole video (the lesson merge): the sound runs exactly as long as
// the video whether the file is shorter (silence after) or longer (cut), in either container.
TEST_P(RecompressLaysSound, UnderTheWholeVideoToWithinAFrame)
{
    const LaidSound& c = GetParam();
    RecompressRequest request = makeRequest(barClip(), dir.filePath(c.target), 0, 0, "MJPEG Compressor");
    if (QString(c.target).endsWith(".wmv"))
        request.compressorIndex = -1;
    request.audioFile = lateToneWav(c.wavSeconds);
    const RecompressResult result = recompress(request, cancel);
    ASSERT_EQ(result.outcome, RecompressOutcome::Completed) << result.error.toStdString();

    const StreamProbe video = probeStream(request.target, "v:0");
    const StreamProbe audio = probeStream(request.target, "a:0");
    EXPECT_EQ(probeVideo(request.target).frames, 100);
    EXPECT_EQ(audio.codec, c.audioCodec);
    EXPECT_NEAR(video.seconds(), 4.0, 0.001);
    EXPECT_NEAR(audio.seconds(), video.seconds(), kFrameSeconds);
    EXPECT_NEAR(audio.startSeconds, video.startSeconds, kFrameSeconds);
    EXPECT_LT(worstInterleaveSeconds(request.target), 0.5);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{c.target});
}

INSTANTIATE_TEST_SUITE_P(Lengths, RecompressLaysSound, ::testing::Values(
    LaidSound{"avi_same_length", "merged.avi", 4.0, "pcm_s16le"},
    LaidSound{"avi_shorter_sound", "merged.avi", 2.5, "pcm_s16le"},
    LaidSound{"wmv_longer_sound", "merged.wmv", 6.0, "wmav2"}),
    [](const auto& info) { return std::string(info.param.label); });

// The source's own sound is kept and cut to the frames written: the tone that starts at 2 s
// starts at once in a copy from 2 s and is absent from a copy that ends before it. The chosen
// sound codec is used.
TEST_F(Recompressor, SourceSoundIsCutToTheSegment)
{
    const QString clip = barClipWithSound();
    RecompressRequest late = makeRequest(clip, target("late.avi"), 2000, 0, "MJPEG Compressor");
    late.audioCompressorIndex = int(audioCompressorNames().indexOf("IMA ADPCM"));
    ASSERT_EQ(recompress(late, cancel).outcome, RecompressOutcome::Completed);
    RecompressRequest early = makeRequest(clip, target("early.avi"), 0, 1960, "MJPEG Compressor");
    ASSERT_EQ(recompress(early, cancel).outcome, RecompressOutcome::Completed);

    for (const QString& path : {late.target, early.target}) {
        const StreamProbe video = probeStream(path, "v:0");
        const StreamProbe audio = probeStream(path, "a:0");
        EXPECT_NEAR(video.seconds(), 2.0, 0.001) << path.toStdString();
        EXPECT_NEAR(audio.seconds(), video.seconds(), kFrameSeconds) << path.toStdString();
    }
    EXPECT_EQ(probeStream(late.target, "a:0").codec, "adpcm_ima_wav");
    EXPECT_EQ(probeStream(early.target, "a:0").codec, "pcm_s16le");
    EXPECT_GT(leadingLoudness(late.target, 100), 5000);
    EXPECT_LT(leadingLoudness(early.target, 1900), 50);

    // A source without sound gives a file without sound.
    ASSERT_EQ(recompress(makeRequest(barClip(10), target("mute.avi"), 0, 0, "MJPEG Compressor"), cancel).outcome,
              RecompressOutcome::Completed);
    EXPECT_TRUE(probeStream(target("mute.avi"), "a:0").codec.isEmpty());
}

// A sound file that cannot be read, or a folder that cannot be written, fails the job and
// leaves the target as it was, with nothing beside it.
TEST_F(Recompressor, AFailureLeavesTheTargetIntact)
{
    const QString junkWav = target("junk.wav");
    ASSERT_TRUE(putFile(junkWav, QByteArray(4096, 'x')));
    QDir().mkpath(target("locked"));
    const QString lockedTarget = target("locked/lesson.avi");
    ASSERT_TRUE(putFile(lockedTarget, "lesson"));
    ASSERT_TRUE(QFile::setPermissions(target("locked"), QFile::ReadOwner | QFile::ExeOwner));
    // The superuser writes into a read-only folder; a full disk fails the writer for anyone.
    struct Case { const char* label; QString target; QString audioFile; bool diskFull = false; };
    const Case cases[] = {
        {"unreadable sound", target("merged.avi"), junkWav},
        {"missing sound", target("merged.avi"), target("missing.wav")},
        {"read-only folder", lockedTarget, QString()},
        {"full disk", target("full.avi"), QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.target == lockedTarget && geteuid() == 0)
            continue;
        if (!QFile::exists(c.target)) {
            ASSERT_TRUE(putFile(c.target, "lesson"));
        }
        RecompressRequest request = makeRequest(barClip(), c.target, 0, 0, "MJPEG Compressor");
        request.audioFile = c.audioFile;
        std::optional<FileSizeLimit> full;
        if (c.diskFull)
            full.emplace(64 * 1024);
        const RecompressResult result = recompress(request, cancel);
        full.reset();
        EXPECT_EQ(result.outcome, RecompressOutcome::Failed);
        EXPECT_FALSE(result.error.isEmpty());
        if (c.diskFull) {   // named as the file asked for, not as the temporary one that is gone
            EXPECT_TRUE(result.error.startsWith("cannot write " + c.target + ": ")) << result.error.toStdString();
        }
        EXPECT_EQ(fileBytes(c.target), "lesson");
        EXPECT_TRUE(QFileInfo(c.target).dir().entryList({"*.part*"}).isEmpty());
    }
    QFile::setPermissions(target("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
