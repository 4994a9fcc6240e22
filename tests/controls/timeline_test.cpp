// Cutting and joining on the frame model: which frames a time range holds, the frames written
// read back by their bar codes, failures and cancel leaving the target alone, and the vcxcut tool
// on sources whose decode order differs from their display order.
#include "controls/audiodecoder.h"
#include "controls/framesource.h"
#include "support/waiting.h"
#include "controls/timeline.h"
#include "controls/videowriter.h"
#include "readerclips.h"
#include "soundrateclips.h"
#include "support/bytearguments.h"
#include "support/files.h"
#include "support/filesizelimit.h"
#include "support/testvideo.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

using namespace kestrova;
using namespace kestrova::test;

namespace {

int codecIndex(const char* name) { return int(videoCompressorNames().indexOf(name)); }

QString barClip()
{
    return makeTestClip({"timeline_320x240", "avi", 320, 240, "25", 100, {"-c:v", "mjpeg", "-q:v", "2"}});
}

class Timeline : public ::testing::Test {
protected:
    QString target(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    std::atomic<bool> cancel{false};
};

} // namespace

TEST(FramesInRange, HoldsTheFramesWhoseTimesLieInTheHalfOpenRange)
{
    struct Case {
        double start, end;
        qint64 frames, durationMs;
        qint64 first, count;
    };
    const Case cases[] = {
        {1000, 2000, 50, 2000, 25, 25},         // 25 fps: frames 25..49
        {1200, 3600, 100, 4000, 30, 60},        // marks 30 and 90 at 40 ms a frame
        {1001, 1999, 50, 2000, 26, 24},         // between frame times: the next one starts
        {30 * 1335.0 / 40, 38 * 1335.0 / 40, 40, 1335, 30, 8},  // 29.97 marks land on frames
        {0, 99999, 50, 2000, 0, 50},            // past the end: up to the last frame
        {2000, 1000, 50, 2000, 0, 0},           // end before start: nothing
        {500, 500, 50, 2000, 0, 0},
        {0, 1000, 0, 0, 0, 0},                  // an empty video
        {3500, 1e300, 100, 4000, 88, 12},       // far past the end: up to the last frame
        {-1e300, 40, 100, 4000, 0, 1},
    };
    for (const Case& c : cases) {
        const FrameSpan span = framesInRange(c.start, c.end, c.frames, c.durationMs);
        EXPECT_EQ(span.count, c.count) << c.start << ".." << c.end;
        if (c.count > 0) {
            EXPECT_EQ(span.first, c.first) << c.start << ".." << c.end;
        }
    }
}

// Whole-ms times of marked frames select exactly those frames, both ends included, at rates whose
// frames fall between milliseconds and at the video's last frame.
TEST(FramesInRange, WholeMsOfMarkedFramesSelectExactlyThem)
{
    struct Video {
        qint64 frames, durationMs;
    };
    const Video videos[] = {{29, 1208}, {36, 1201}, {72, 1200}, {144, 1200}, {288, 1200}, {48, 990}};
    for (const Video& v : videos) {
        for (qint64 first = 0; first < v.frames; ++first) {
            for (const qint64 last : {first, first + 1, v.frames - 1}) {
                if (last >= v.frames)
                    continue;
                const FrameSpan span = framesInRange(double(wholeMsOfFrame(first, v.frames, v.durationMs)),
                                                     double(wholeMsOfFrame(last + 1, v.frames, v.durationMs)),
                                                     v.frames, v.durationMs);
                EXPECT_EQ(span.first, first) << v.frames << " frames in " << v.durationMs << " ms, " << first << ".." << last;
                EXPECT_EQ(span.count, last - first + 1) << v.frames << " frames in " << v.durationMs << " ms, " << first
                                                        << ".." << last;
            }
        }
    }
}

TEST_F(Timeline, PiecesAreWrittenInOrderWithExactlyTheirFrames)
{
    const QString clip = barClip();
    TimelineRequest request{{{clip, 1000, 2000}, {clip, 3600, 4000}, {clip, 400, 480}}, target("joined.avi"),
                            codecIndex("MJPEG Compressor")};
    const TimelineResult result = writeTimeline(request, cancel);
    ASSERT_EQ(result.outcome, TimelineOutcome::Completed) << result.error.toStdString();
    EXPECT_EQ(result.framesWritten, 25 + 10 + 2);
    EXPECT_EQ(framesOf(request.target), run(25, 49) + run(90, 99) + run(10, 11));
    const VideoProbe probe = probeVideo(request.target);
    EXPECT_EQ(probe.codec, "mjpeg");
    EXPECT_EQ(probe.rate, "25/1");
    EXPECT_EQ(probe.frames, 37);
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.part*"}).isEmpty());
}

// A failed or cancelled write leaves an existing target as it was and nothing else behind.
TEST_F(Timeline, FailureAndCancelLeaveTheTargetAlone)
{
    const QString clip = barClip();
    const QString kept = target("kept.avi");
    QFile old(kept);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    const QList<TimelineRequest> failing = {
        {{{target("missing.avi"), 0, 1000}}, kept, codecIndex("MJPEG Compressor")},
        {{{clip, 2000, 1000}}, kept, codecIndex("MJPEG Compressor")},                // no frames
        {{{clip, 0, 1000}}, target("no/such/folder.avi"), codecIndex("MJPEG Compressor")},
    };
    for (const TimelineRequest& request : failing) {
        const TimelineResult result = writeTimeline(request, cancel);
        EXPECT_EQ(result.outcome, TimelineOutcome::Failed);
        EXPECT_FALSE(result.error.isEmpty());
    }

    const TimelineResult cancelled = writeTimeline({{{clip, 0, 4000}}, kept, codecIndex("MJPEG Compressor")}, cancel,
                                                   [this](int percent) { cancel = percent >= 30; });
    EXPECT_EQ(cancelled.outcome, TimelineOutcome::Cancelled);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.avi"});
}

// The temporary file is a name of its own: a source or a bystander with a name like it is never
// written or removed, and a target whose name is as long as a name may be is still written.
TEST_F(Timeline, TemporaryNamesNeverTouchOtherFiles)
{
    const QString source = target("clip.part.avi");
    ASSERT_TRUE(QFile::copy(barClip(), source));
    const QStringList bystanders = {target("clip.new.avi"), target("joined.part.avi"), target("joined.new.avi")};
    for (const QString& name : bystanders)
        ASSERT_TRUE(putFile(name, "bystander"));
    const int mjpeg = codecIndex("MJPEG Compressor");

    const TimelineResult cut = writeTimeline({{{source, 0, 1000}}, target("clip.avi"), mjpeg}, cancel);
    ASSERT_EQ(cut.outcome, TimelineOutcome::Completed) << cut.error.toStdString();
    EXPECT_EQ(framesOf(source).size(), 100);
    EXPECT_EQ(writeTimeline({{{source, 0, 400}}, target("joined.avi"), mjpeg}, cancel).outcome,
              TimelineOutcome::Completed);
    const TimelineResult cancelled = writeTimeline({{{source, 0, 4000}}, target("joined.avi"), mjpeg}, cancel,
                                                   [this](int percent) { cancel = percent >= 30; });
    EXPECT_EQ(cancelled.outcome, TimelineOutcome::Cancelled);
    for (const QString& name : bystanders)
        EXPECT_EQ(fileBytes(name), "bystander") << name.toStdString();

    cancel = false;
    const QString longest = target(QString(251, QChar('x')) + ".avi");
    const TimelineResult longName = writeTimeline({{{source, 0, 400}}, longest, mjpeg}, cancel);
    EXPECT_EQ(longName.outcome, TimelineOutcome::Completed) << longName.error.toStdString();
    EXPECT_EQ(framesOf(longest).size(), 10);
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.part.*"}).filter(QRegularExpression("\\.kestrova-[0-9a-f]{8}\\.")).isEmpty());
}

namespace {

struct CutRun {
    int exitCode = -1;
    QString out, err;
};

CutRun runCut(const QStringList& arguments, const QString& workingFolder = {})
{
    QProcess cut;
    cut.setWorkingDirectory(workingFolder);
    cut.start(QStringLiteral(KESTROVA_VCXCUT), arguments);
    CutRun result;
    if (!cut.waitForFinished(2 * kestrova::test::kPatienceMs))
        return result;
    result.exitCode = cut.exitStatus() == QProcess::NormalExit ? cut.exitCode() : -1;
    result.out = QString::fromUtf8(cut.readAllStandardOutput());
    result.err = QString::fromUtf8(cut.readAllStandardError());
    return result;
}

void preferCodec(const QString& name)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "Kestrova", "Kestrova");
    store.setValue("settings/preferredcodec", name);
    store.sync();
}

} // namespace

// B-frames and open GOPs: a cut starting between key frames still begins on its own frame.
TEST_F(Timeline, VcxcutCutsExactFramesFromReorderedSources)
{
    preferCodec("MJPEG Compressor");
    const TestClip sources[] = {
        h264BFramesClip(),
        {"mpeg2_opengop", "mpg", 320, 240, "25", 60,
         {"-c:v", "mpeg2video", "-bf", "2", "-g", "12", "-q:v", "2", "-f", "vob"}},
    };
    for (const TestClip& source : sources) {
        const QString clip = makeTestClip(source);
        ASSERT_FALSE(clip.isEmpty());
        const QString out = target(source.name + "_cut.avi");
        const CutRun cut = runCut({clip, "1000", "2000", out});
        EXPECT_EQ(cut.exitCode, 0) << cut.err.toStdString();
        EXPECT_EQ(cut.out, "frames=25\n");
        EXPECT_EQ(framesOf(out), run(25, 49)) << source.name.toStdString();
        EXPECT_EQ(probeVideo(out).codec, "mjpeg");
    }
}

// A pipe where the settings file belongs holds no cut: the cut takes the default codec.
TEST_F(Timeline, VcxcutCutsWithTheDefaultCodecWhenTheSettingsFileIsAPipe)
{
    const QString settings =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Kestrova/Kestrova.ini";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).path()));
    QFile::remove(settings);
    ASSERT_EQ(mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
    const auto removePipe = qScopeGuard([&] { QFile::remove(settings); });
    const QString out = target("pipe_settings.avi");
    const CutRun cut = runCut({barClip(), "0", "1000", out});
    EXPECT_EQ(cut.exitCode, 0) << cut.err.toStdString();
    EXPECT_EQ(probeVideo(out).codec, "dvvideo");
}

TEST_F(Timeline, VcxcutFailsWithAMessageAndExitTwo)
{
    preferCodec("MJPEG Compressor");
    const QString clip = barClip();
    const QList<QStringList> failing = {
        {clip, "1000", "2000"},
        {clip, "one", "2000", target("a.avi")},
        {target("missing.avi"), "0", "1000", target("b.avi")},
        {clip, "2000", "1000", target("c.avi")},
        {clip, "0", "1000", target("no/folder/d.avi")},
        {clip, "0", "1000", target("o.mp4")},   // the writers make no MP4
    };
    for (const QStringList& arguments : failing) {
        const CutRun cut = runCut(arguments);
        EXPECT_EQ(cut.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_FALSE(cut.err.isEmpty());
        EXPECT_TRUE(cut.out.isEmpty());
    }
    preferCodec("No Such Codec");
    EXPECT_EQ(runCut({clip, "0", "1000", target("e.avi")}).exitCode, 2);

    // Times that are no numbers are refused as such, by the tool and by the timeline.
    preferCodec("MJPEG Compressor");
    for (const QString time : {"inf", "nan", "-inf"}) {
        const CutRun cut = runCut({clip, "3500", time, target("g.avi")});
        EXPECT_EQ(cut.exitCode, 2);
        EXPECT_TRUE(cut.err.contains("END_MS")) << cut.err.toStdString();
        const TimelineResult result =
            writeTimeline({{{clip, 3500, time.toDouble()}}, target("g.avi"), codecIndex("MJPEG Compressor")}, cancel);
        EXPECT_EQ(result.outcome, TimelineOutcome::Failed);
        EXPECT_TRUE(result.error.contains("not numbers")) << result.error.toStdString();
    }
    EXPECT_FALSE(QFile::exists(target("g.avi")));
}

// A target that could never take the cut (a folder stands there, or its name is longer than a
// name may be) is refused before a frame is cut, and so is a name vcxcut would have to write
// under another (not UTF-8).
TEST_F(Timeline, ATargetThatCannotBeWrittenIsRefusedBeforeTheCut)
{
    preferCodec("MJPEG Compressor");
    const QString clip = barClip();
    ASSERT_TRUE(QDir().mkpath(target("folder.avi")));
    const struct {
        QByteArray name;
        QString says;
    } cases[] = {
        {"folder.avi", "folder.avi is a folder"},
        {QByteArray(252, 'x') + ".avi", "its name is 256 bytes long, and the folder takes names of at most 255 bytes"},
        {"swing\xff\xfe.avi", "swing\\xff\\xfe.avi is not valid UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says.toStdString());
        const QString out = QFile::decodeName(QFile::encodeName(dir.path()) + "/" + c.name);
        if (!c.says.contains("UTF-8")) {   // the timeline is given text
            int progressTold = 0;
            const TimelineResult result = writeTimeline({{{clip, 0, 4000}}, out, codecIndex("MJPEG Compressor")}, cancel,
                                                        [&](int) { ++progressTold; });
            EXPECT_EQ(result.outcome, TimelineOutcome::Failed);
            EXPECT_TRUE(result.error.contains(c.says)) << result.error.toStdString();
            EXPECT_EQ(progressTold, 0) << "the cut ran before it failed";
        }
        QProcess tool;
        startWithBytes(tool, QStringLiteral(KESTROVA_VCXCUT), {clip, "0", "4000"}, QFile::encodeName(dir.path()) + "/" + c.name);
        ASSERT_TRUE(tool.waitForFinished(kPatienceMs));
        EXPECT_EQ(tool.exitCode(), 2);
        const QString said = QString::fromUtf8(tool.readAllStandardError());
        EXPECT_TRUE(said.contains(c.says)) << said.toStdString();
        EXPECT_TRUE(tool.readAllStandardOutput().isEmpty());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"folder.avi"});
}

// A full disk is told with the name of the file asked for, not of the temporary one that is
// gone by then: by the timeline and by vcxcut.
TEST_F(Timeline, AFullDiskNamesTheFileAskedFor)
{
    preferCodec("MJPEG Compressor");
    const QString clip = barClip();
    const QString cut = target("cut.avi");
    TimelineResult result;
    CutRun tool;
    {
        const FileSizeLimit diskFull(16 * 1024);   // the tool inherits it
        result = writeTimeline({{{clip, 0, 4000}}, cut, codecIndex("MJPEG Compressor")}, cancel);
        tool = runCut({clip, "0", "4000", cut});
    }
    EXPECT_EQ(result.outcome, TimelineOutcome::Failed);
    EXPECT_TRUE(result.error.startsWith("cannot write " + cut + ": ")) << result.error.toStdString();
    EXPECT_EQ(tool.exitCode, 2);
    EXPECT_TRUE(tool.err.startsWith("vcxcut: cannot write " + cut + ": ")) << tool.err.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// An OUT that is the video being cut, however it is named, is refused before the cut and the
// video stays as it was, byte for byte; a copy of it is another file and is cut.
TEST_F(Timeline, VcxcutRefusesToWriteOverTheVideoItCuts)
{
    preferCodec("MJPEG Compressor");
    const QString source = target("src.avi");
    ASSERT_TRUE(QFile::copy(barClip(), source));
    const QByteArray original = fileBytes(source);
    ASSERT_TRUE(QDir().mkpath(target("a")));
    ASSERT_TRUE(QFile::link("src.avi", target("link.avi")));
    ASSERT_TRUE(QFile::link("link.avi", target("chain.avi")));
    ASSERT_TRUE(QFile::link(dir.path(), target("here")));
    ASSERT_EQ(::link(QFile::encodeName(source).constData(), QFile::encodeName(target("hard.avi")).constData()), 0);
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);

    const struct {
        QString in, out;
    } spellings[] = {
        {"src.avi", "src.avi"},          {"src.avi", "./src.avi"},     {"src.avi", "a/../src.avi"},
        {"src.avi", ".//src.avi"},       {"src.avi", source},          {source, "src.avi"},
        {"src.avi", "link.avi"},         {"src.avi", "chain.avi"},     {"src.avi", "hard.avi"},
        {"src.avi", "here/src.avi"},     {"link.avi", "src.avi"},      {"hard.avi", "here/link.avi"},
    };
    for (const auto& s : spellings) {
        SCOPED_TRACE((s.in + " -> " + s.out).toStdString());
        const CutRun cut = runCut({s.in, "0", "1000", s.out}, dir.path());
        EXPECT_EQ(cut.exitCode, 2);
        EXPECT_TRUE(cut.err.startsWith("vcxcut: cannot write " + s.out + ": it is the file it is made from"))
            << cut.err.toStdString();
        EXPECT_TRUE(cut.out.isEmpty());
        EXPECT_TRUE(fileBytes(source) == original);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before);
    }

    ASSERT_TRUE(QFile::copy(source, target("copy.avi")));
    const CutRun cut = runCut({"src.avi", "0", "1000", "copy.avi"}, dir.path());
    EXPECT_EQ(cut.exitCode, 0) << cut.err.toStdString();
    EXPECT_EQ(framesOf(target("copy.avi")), run(0, 24));
    EXPECT_TRUE(fileBytes(source) == original);
}

// Sound goes along piece by piece and lasts as long as the pictures; a silent source gives a
// file without sound.
TEST_F(Timeline, SoundFollowsThePiecesAndLastsAsLongAsThePictures)
{
    const QString clip = barClip();
    const QString withTone = target("tone.avi");
    runAndRead("ffmpeg", {"-loglevel", "error", "-y", "-i", clip, "-f", "lavfi", "-i",
                          "sine=frequency=440:sample_rate=48000:duration=4", "-c:v", "copy", "-c:a", "pcm_s16le",
                          "-shortest", withTone});
    ASSERT_TRUE(QFile::exists(withTone));
    const TimelineRequest request{{TimelinePiece(withTone, 1000, 2000), TimelinePiece(withTone, 3200, 3600)},
                                  target("sound.avi"), codecIndex("MJPEG Compressor")};
    const TimelineResult result = writeTimeline(request, cancel);
    ASSERT_EQ(result.outcome, TimelineOutcome::Completed) << result.error.toStdString();
    EXPECT_TRUE(result.withSound);
    EXPECT_EQ(framesOf(request.target), run(25, 49) + run(80, 89));
    const StreamProbe sound = probeStream(request.target, "a:0");
    EXPECT_EQ(sound.codec, "pcm_s16le");
    EXPECT_EQ(sound.sampleRate, 48000);
    EXPECT_NEAR(sound.seconds(), 35 / 25.0, 0.05);

    const TimelineRequest silent{{TimelinePiece(clip, 0, 400)}, target("silent.avi"), codecIndex("MJPEG Compressor")};
    const TimelineResult quiet = writeTimeline(silent, cancel);
    ASSERT_EQ(quiet.outcome, TimelineOutcome::Completed);
    EXPECT_FALSE(quiet.withSound);
    EXPECT_TRUE(probeStream(silent.target, "a:0").codec.isEmpty());
}

// A sound header stating a rate no device makes (1 Hz: each sample would last a second) is
// damaged sound: the cut keeps every picture and leaves the sound out, and says so once, as
// vcxcut does in one line.
TEST_F(Timeline, SoundOfARateNoDeviceMakesIsLeftOut)
{
    const QString clip = clipStatingSoundRate(target("one_hz.avi"), 1);
    ASSERT_FALSE(clip.isEmpty());
    QStringList told;
    setDamagedSoundTeller([&told](const QString& path) { told << path; });
    const auto tellNoOne = qScopeGuard([] { setDamagedSoundTeller({}); });
    const TimelineRequest request{{TimelinePiece(clip, 0, 2000), TimelinePiece(clip, 400, 800)}, target("cut.avi"),
                                  codecIndex("MJPEG Compressor")};
    const TimelineResult result = writeTimeline(request, cancel);
    ASSERT_EQ(result.outcome, TimelineOutcome::Completed) << result.error.toStdString();
    EXPECT_FALSE(result.withSound);
    EXPECT_EQ(framesOf(request.target), run(0, 49) + run(10, 19));
    EXPECT_TRUE(probeStream(request.target, "a:0").codec.isEmpty());
    EXPECT_EQ(told, QStringList{clip});

    preferCodec("MJPEG Compressor");
    const CutRun tool = runCut({clip, "0", "2000", target("tool.avi")});
    EXPECT_EQ(tool.exitCode, 0);
    EXPECT_EQ(tool.out, "frames=50\n");
    EXPECT_EQ(tool.err, "vcxcut: the sound of " + clip +
                            " is damaged (its header states a sample rate no sound device makes) and is left out\n");
}

namespace {

// The average difference of a colour channel between two pictures, in levels.
double meanColourDifference(const QImage& written, const QImage& source)
{
    qint64 sum = 0;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb a = written.pixel(x, y);
            const QRgb b = source.pixel(x, y);
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    }
    return double(sum) / (3.0 * source.width() * source.height());
}

struct ColourCase {
    const char* label;
    TestClip clip;
    const char* codec;
};

} // namespace

// Decoded frames go to the encoder without the detour through an RGB picture where their colours
// allow it: as they are, or converted from another range or format. The pictures written show the
// same frames in the same colours as the source's, whichever way they went.
TEST_F(Timeline, FramesKeepTheirColoursOnEveryWayToTheEncoder)
{
    const QStringList h264 = {"-c:v", "libx264", "-crf", "12", "-pix_fmt", "yuv420p"};
    const ColourCase cases[] = {
        {"limited range into a full-range codec",
         {"colour_h264", "mp4", 320, 240, "25", 30, h264}, "MJPEG Compressor"},
        {"the codec's own format and range",
         {"colour_mjpeg420", "avi", 320, 240, "25", 30, {"-c:v", "mjpeg", "-q:v", "2", "-pix_fmt", "yuvj420p"}},
         "MJPEG Compressor"},
        {"limited range into a limited-range codec",
         {"colour_mpeg4", "avi", 320, 240, "25", 30, {"-c:v", "mpeg4", "-q:v", "2"}}, "MPEG-4 Part 2 Video"},
        {"full range in the codec's limited-range format",
         {"colour_mpeg4_full", "mp4", 320, 240, "25", 30,
          {"-c:v", "mpeg4", "-q:v", "2", "-pix_fmt", "yuv420p", "-color_range", "pc", "-movflags", "+write_colr"}},
         "MPEG-4 Part 2 Video"},
        {"BT.709 colours",
         {"colour_h264_709", "mp4", 320, 240, "25", 30,
          h264 + QStringList{"-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709"}},
         "MJPEG Compressor"},
        {"an RGB codec", {"colour_h264", "mp4", 320, 240, "25", 30, h264}, "FFV1 lossless codec"},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.label);
        const QString clip = makeTestClip(c.clip);
        ASSERT_FALSE(clip.isEmpty());
        const TimelineRequest request{{TimelinePiece::byFrames(clip, 10, 20)}, target("colours.avi"),
                                      codecIndex(c.codec)};
        const TimelineResult result = writeTimeline(request, cancel);
        ASSERT_EQ(result.outcome, TimelineOutcome::Completed) << result.error.toStdString();
        const auto source = openFrameSource(clip);
        const auto written = openFrameSource(request.target);
        ASSERT_TRUE(source && written);
        ASSERT_EQ(written->info().frameCount, 10);
        for (const qint64 k : {0, 9}) {
            const QImage picture = written->frame(k);
            EXPECT_EQ(readFrameIndex(picture), 10 + k);
            // Off range or matrix, levels move by 8 or more on average; compression moves them by 1.
            EXPECT_LT(meanColourDifference(picture, source->frame(10 + k)), 4.0) << "frame " << k;
        }
    }
}
