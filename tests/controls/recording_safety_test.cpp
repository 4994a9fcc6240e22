// What the recording tool leaves when things go wrong: a failed recording beside the file it was
// aimed at, never over it; the frames it reports are the frames the file holds; bad arguments
// refused before anything is recorded.
#include "controls/camerarecorder_p.h"
#include "controls/cameradevices.h"
#include "controls/framesource.h"
#include "controls/mediacheck.h"
#include "controls/videowriter.h"
#include "support/bytearguments.h"
#include "support/devicenames.h"
#include "support/files.h"
#include "support/filesizelimit.h"
#include "support/offeredpictures.h"
#include "support/scriptedsound.h"
#include "support/smalldisk.h"
#include "support/testvideo.h"
#include "support/waiting.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

using namespace kestrova;
using namespace kestrova::test;

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out, err;
};

class RecordingSafety : public ::testing::Test {
protected:
    void SetUp() override { qputenv("KESTROVA_TEST_DEVICES", "1"); }
    void TearDown() override { qunsetenv("KESTROVA_TEST_DEVICES"); }

    QString path(const QString& name) const { return folder.filePath(name); }

    static QString cameraA() { return QString::number(test::cameraNumber("Test Camera A")); }
    static QString cameraB() { return QString::number(test::cameraNumber("Test Camera B")); }

    // `out`, when given, follows the arguments as "--out" and its bytes.
    static ToolRun capture(const QStringList& args, const std::optional<QByteArray>& out = std::nullopt)
    {
        QProcess tool;
        if (out)
            startWithBytes(tool, QStringLiteral(KESTROVA_VCXCAPTURE), args + QStringList{"--out"}, *out);
        else
            tool.start(QStringLiteral(KESTROVA_VCXCAPTURE), args);
        ToolRun run;
        if (!tool.waitForFinished(60000)) {
            tool.kill();
            tool.waitForFinished();
            return run;
        }
        run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
        run.out = QString::fromUtf8(tool.readAllStandardOutput());
        run.err = QString::fromUtf8(tool.readAllStandardError());
        return run;
    }

    const DevicesListedWithoutSoundServer listing;
    QTemporaryDir folder;
};

qint64 framesIn(const QString& file)
{
    const std::unique_ptr<FrameSource> source = openFrameSource(file);
    return source ? source->info().frameCount : -1;
}

} // namespace

// The disk fills during the recording, with sound or without: the coach's earlier video under
// that name stays as it was, and what was recorded is kept under a name of its own that the
// message gives, completed with its index.
TEST_F(RecordingSafety, AFailedRecordingNeverReplacesTheFileItWasAimedAt)
{
    const QStringList sounds[] = {{}, {"--audio", QString::number(test::microphoneNumber("Test Tone"))}};
    for (const QStringList& sound : sounds) {
        SCOPED_TRACE(sound.isEmpty() ? "without sound" : "with sound");
        QTemporaryDir folder;
        const QString old = folder.filePath("old.avi");
        ASSERT_TRUE(putFile(old, "the coach's earlier video"));
        ToolRun run;
        {
            const FileSizeLimit diskFull(256 * 1024);   // the tool inherits it
            run = capture(QStringList{"--video", cameraA(), "--seconds", "30", "--out", old} + sound);
        }
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_EQ(fileBytes(old), "the coach's earlier video");
        const QRegularExpressionMatch kept = QRegularExpression("kept as (.+)$").match(run.err.trimmed());
        ASSERT_TRUE(kept.hasMatch()) << run.err.toStdString();
        const QString keptFile = kept.captured(1);
        EXPECT_EQ(QFileInfo(keptFile).dir(), QDir(folder.path()));
        EXPECT_TRUE(keptFile.endsWith(".avi"));
        EXPECT_GT(framesIn(keptFile), 0);
        EXPECT_EQ(aviChunks(keptFile).value(aviChunks(keptFile).size() - 1), "idx1") << "no index: players read no length";
        EXPECT_TRUE(QDir(folder.path()).entryList({"*.part*"}).isEmpty());
    }
}

// Two cameras fill one disk, with sound or without: each recording ends while the disk still has
// room for its own index and for the other's, so both files kept play with their length. The
// disk holds about a hundred pictures of the two.
TEST_F(RecordingSafety, TwoCamerasFillingOneDiskBothKeepTheirIndex)
{
    const QStringList sounds[] = {{}, {"--audio", QString::number(test::microphoneNumber("Test Tone"))}};
    for (const QStringList& sound : sounds) {
        SCOPED_TRACE(sound.isEmpty() ? "without sound" : "with sound");
        QTemporaryDir folder;
        const QString disk = folder.filePath("disk"), kept = folder.filePath("kept");
        ASSERT_TRUE(QDir().mkpath(disk) && QDir().mkpath(kept));
        const QStringList recording{"--video", cameraA(), "--video2", cameraB(), "--seconds", "600", "--out", disk + "/cam.avi"};
        const SmallDiskRun run = runOnSmallDisk(2 << 20, disk, kept, QStringLiteral(KESTROVA_VCXCAPTURE), recording + sound);
        if (!run.mounted)
            GTEST_SKIP() << "no disk of the test's own can be made here: " << run.err.toStdString();
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        for (const QString name : {"cam-unfinished.avi", "cam-CAM2-unfinished.avi"}) {
            SCOPED_TRACE(name.toStdString());
            const QString file = QDir(kept).filePath(name);
            const QStringList chunks = aviChunks(file);
            EXPECT_EQ(chunks.value(chunks.size() - 1), "idx1") << "no index: players read no length";
            const MediaCheck held = checkMedia(file);
            EXPECT_GT(held.frames, 0);
            EXPECT_GT(held.durationMs, 0);
        }
    }
}

// Another process of the program (a camera recording beside `vcxcapture --audio`) keeps room on
// the disk for its file's completion while this recording fills it: the recording ends with that
// room left free. A process that was killed keeps nothing: the recording beside its claim fills
// the disk. Both processes share the test's runtime folder; the claim is held until the recording
// has ended and the disk's free room was read.
TEST_F(RecordingSafety, RecordingsOfTwoProcessesLeaveEachOtherTheRoomTheyKeep)
{
    constexpr qint64 kDisk = 1 << 20, kHeld = 256 << 10;
    static const QString script = QStringLiteral(R"sh(disk=$1 fifos=$2 child=$3 held=$4 killed=$5; shift 5
mkfifo "$fifos/go" "$fifos/ready" && : >"$disk/held" || exit 3
"$child" "$disk/held" "$held" <"$fifos/go" >"$fifos/ready" &
holder=$!
exec 3>"$fifos/go"
read said <"$fifos/ready"
[ "$said" = claimed ] || exit 3
[ "$killed" = no ] || { kill -KILL "$holder"; wait "$holder"; }
"$@"; status=$?
echo "free $(stat -f -c '%f %S' "$disk")"
exec 3>&-
wait
exit "$status")sh");
    const QString tone = QString::number(test::microphoneNumber("Test Tone"));
    const struct {
        const char* what;
        QStringList recording;
        const char* file;   // on the disk
        bool holderKilled;
    } cases[] = {
        {"a voice beside a running process's claim", {"--audio", tone}, "voice.wav", false},
        {"a camera beside a running process's claim", {"--video", cameraA()}, "cam.avi", false},
        {"a voice beside the claim of a killed process", {"--audio", tone}, "voice.wav", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString disk = folder.filePath("disk"), kept = folder.filePath("kept");
        ASSERT_TRUE(QDir().mkpath(disk) && QDir().mkpath(kept));
        const QStringList holder{disk, folder.path(), KESTROVA_ROOM_CHILD, QString::number(kHeld), c.holderKilled ? "yes" : "no"};
        const QStringList recording =
            QStringList{KESTROVA_VCXCAPTURE, "--seconds", "600", "--out", disk + "/" + c.file} + c.recording;
        const SmallDiskRun run = runOnSmallDisk(kDisk, disk, kept, "sh", QStringList{"-c", script, "sh"} + holder + recording);
        if (!run.mounted)
            GTEST_SKIP() << "no disk of the test's own can be made here: " << run.err.toStdString();
        EXPECT_EQ(run.exitCode, 2) << run.out.toStdString() << run.err.toStdString();
        const QRegularExpression freeLine("^free (\\d+) (\\d+)$", QRegularExpression::MultilineOption);
        const QRegularExpressionMatch free = freeLine.match(run.out);
        ASSERT_TRUE(free.hasMatch()) << run.out.toStdString() << run.err.toStdString();
        const qint64 freeBytes = free.captured(1).toLongLong() * free.captured(2).toLongLong();
        if (c.holderKilled)
            EXPECT_LT(freeBytes, kHeld) << "the room of a process that no longer runs was still kept";
        else
            EXPECT_GE(freeBytes, kHeld) << "the recording took the room the other process keeps";
    }
}

// A lesson's video, written frame by frame, on a disk that fills and stays full when the lesson
// closes it: the earlier video stays, and what was recorded is kept beside it with its index
// (that of hundreds of small pictures too, larger than the room a file keeps for its closing); a
// disk that took no picture keeps nothing and says so.
TEST_F(RecordingSafety, ALessonRecordingOnAFullDiskIsKeptWithItsIndex)
{
    QImage checks(320, 240, QImage::Format_RGB32);   // a few kilobytes a frame
    for (int y = 0; y < checks.height(); ++y)
        for (int x = 0; x < checks.width(); ++x)
            checks.setPixel(x, y, (x / 4 + y / 4) % 2 ? 0xffffff : 0);
    QImage small(32, 24, QImage::Format_RGB32);      // under a kilobyte a frame
    small.fill(Qt::gray);
    const struct {
        QImage picture;
        rlim_t disk;
        QString says;
        QStringList left;
    } cases[] = {
        {checks, 256 * 1024, "kept in " + path("lesson-unfinished.avi"), {"lesson-unfinished.avi", "lesson.avi"}},
        {small, 512 * 1024, "kept in " + path("lesson-unfinished.avi"), {"lesson-unfinished.avi", "lesson.avi"}},
        {checks, 16 * 1024, "the disk is full; nothing could be recorded", {"lesson.avi"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says.toStdString() + QString(" (%1 bytes)").arg(c.disk).toStdString());
        const QImage& picture = c.picture;
        const QString old = path("lesson.avi");
        ASSERT_TRUE(putFile(old, "the coach's earlier lesson"));
        VideoWriter writer;
        writer.setOutputFileName(old);
        writer.setCompressorIndex(int(videoCompressorNames().indexOf("MJPEG Compressor")));
        writer.setWritesRecording(true);
        {
            const FileSizeLimit diskFull(c.disk);
            int written = 0;
            while (written < 5000 && writer.addFrame(picture))
                ++written;
            ASSERT_LT(written, 5000) << "the disk never filled";
            EXPECT_FALSE(writer.close());
        }
        EXPECT_EQ(fileBytes(old), "the coach's earlier lesson");
        EXPECT_TRUE(writer.lastError().endsWith(c.says)) << writer.lastError().toStdString();
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), c.left);
        if (c.left.size() > 1) {
            const QString kept = path(c.left[0]);
            EXPECT_GT(framesIn(kept), 0);
            EXPECT_EQ(aviChunks(kept).value(aviChunks(kept).size() - 1), "idx1") << "no index: players read no length";
            QFile::remove(kept);
        }
    }
}

// A camera recording whose sound fell seconds behind its pictures, as on a busy machine (here
// the microphone's reads are held the whole time): at the stop its missing sound is made up with
// silence, more than a nearly full disk can take beside the index. The file keeps its index in
// the room kept for it, and the message says the disk is full.
TEST_F(RecordingSafety, SoundFarBehindItsPicturesNeverTakesTheRoomOfTheIndex)
{
    constexpr char kMicrophone[] = "Held Microphone";
    test::ScriptedMicrophone microphone(kMicrophone);
    microphone.holdReads();
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    constexpr int kRate = 30, kFrames = 6 * kRate;
    struct Recorded {
        bool completed = false;
        QString error, file;
    };
    const auto record = [&](const QString& file, std::optional<rlim_t> disk, Recorded& recorded) {
        RecordingPlan plan;
        plan.fileName = file;
        plan.size = picture.size();
        plan.audio = AudioInputDevice{kMicrophone, AudioKind::Scripted, kMicrophone};
        std::optional<FileSizeLimit> limit;
        if (disk)
            limit.emplace(*disk);
        std::unique_ptr<CameraRecorder> recorder = CameraRecorder::start(plan, {}, &recorded.error);
        ASSERT_TRUE(recorder) << recorded.error.toStdString();
        for (int i = 0; i < kFrames; ++i)
            ASSERT_TRUE(offerAndWaitTaken(*recorder, picture, double(i) / kRate, double(i) / kRate));
        recorded.completed = recorder->stop();
        recorded.error = recorder->error();
        recorded.file = recorder->file();
    };
    // The same recording on a disk with room: six seconds of pictures, and of silence.
    Recorded roomy;
    ASSERT_NO_FATAL_FAILURE(record(path("roomy.avi"), std::nullopt, roomy));
    ASSERT_TRUE(roomy.completed) << roomy.error.toStdString();
    const qint64 soundSecond = 44100 * 2 * 2;
    const qint64 whole = QFileInfo(roomy.file).size();
    ASSERT_GT(whole, 5 * soundSecond);
    // A disk that takes all the pictures, but three seconds less of sound.
    Recorded full;
    ASSERT_NO_FATAL_FAILURE(record(path("full.avi"), rlim_t(whole - 3 * soundSecond), full));
    EXPECT_FALSE(full.completed);
    EXPECT_TRUE(full.error.contains("the disk is full")) << full.error.toStdString();
    const QStringList chunks = aviChunks(full.file);
    EXPECT_EQ(chunks.value(chunks.size() - 1), "idx1") << "no index: players read no length";
    EXPECT_GT(framesIn(full.file), 0);
}

// A disk with no room at all: the message says that nothing could be recorded, and no empty file
// is left.
TEST_F(RecordingSafety, ADiskWithNoRoomKeepsNothingAndSaysSo)
{
    ToolRun run;
    {
        const FileSizeLimit noRoom(0);
        run = capture({"--video", cameraA(), "--seconds", "600", "--out", path("swing.avi")});
    }
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("nothing could be recorded")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("kept")) << run.err.toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{});
}

// A file name the recording could never take is refused before anything is recorded: a folder
// in its place, a name longer than a name may be, a name that is not UTF-8 (which would be
// written under another). The recordings last ten minutes, should they start.
TEST_F(RecordingSafety, ATargetThatCannotBeWrittenIsRefusedBeforeRecording)
{
    ASSERT_TRUE(QDir().mkpath(path("a folder.avi")));
    ASSERT_TRUE(QDir().mkpath(path("a folder.wav")));
    const QString tone = QString::number(test::microphoneNumber("Test Tone"));
    const struct {
        QStringList recording;
        QByteArray name;
        QString says;
    } cases[] = {
        {{"--video", cameraA()}, "a folder.avi", "a folder.avi is a folder"},
        {{"--video", cameraA()}, QByteArray(252, 'x') + ".avi", "its name is 256 bytes long"},
        {{"--video", cameraA()}, "swing\xff.avi", "swing\\xff.avi is not valid UTF-8"},
        {{"--audio", tone}, "a folder.wav", "a folder.wav is a folder"},
        {{"--audio", tone}, QByteArray(252, 'x') + ".wav", "its name is 256 bytes long"},
        {{"--audio", tone}, "voice\xff.wav", "voice\\xff.wav is not valid UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says.toStdString());
        const ToolRun run = capture(c.recording + QStringList{"--seconds", "600"}, QFile::encodeName(folder.path()) + "/" + c.name);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{});
}

// The frames the tool reports are the frames the file holds: a picture that arrives after the
// time limit is in neither; on a disk that fills, with sound or without, neither is the picture
// the disk refused, nor those the encoder still held.
TEST_F(RecordingSafety, ReportedFramesAreTheFramesInTheFile)
{
    const auto printedFrames = [](const QString& out) {
        const QRegularExpressionMatch printed = QRegularExpression("^frames=(\\d+) dropped=(\\d+) ").match(out);
        return printed.hasMatch() ? printed.captured(1).toLongLong() + printed.captured(2).toLongLong() : -1;
    };
    const QString file = path("counted.avi");
    const ToolRun run = capture({"--video", cameraA(), "--seconds", "1", "--out", file});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(printedFrames(run.out), framesIn(file)) << run.out.toStdString();

    const QStringList sounds[] = {{}, {"--audio", QString::number(test::microphoneNumber("Test Tone"))}};
    for (const QStringList& sound : sounds) {
        SCOPED_TRACE(sound.isEmpty() ? "a disk that fills, without sound" : "a disk that fills, with sound");
        QTemporaryDir folder;
        const QString disk = folder.filePath("disk"), kept = folder.filePath("kept");
        ASSERT_TRUE(QDir().mkpath(disk) && QDir().mkpath(kept));
        const QStringList recording{"--video", cameraA(), "--seconds", "600", "--out", disk + "/cam.avi"};
        const SmallDiskRun filled = runOnSmallDisk(2 << 20, disk, kept, QStringLiteral(KESTROVA_VCXCAPTURE), recording + sound);
        if (!filled.mounted)
            GTEST_SKIP() << "no disk of the test's own can be made here: " << filled.err.toStdString();
        EXPECT_EQ(filled.exitCode, 2) << filled.err.toStdString();
        EXPECT_EQ(printedFrames(filled.out), framesIn(QDir(kept).filePath("cam-unfinished.avi"))) << filled.out.toStdString();
    }
}

// The disk fills while the sound lags a third of a second behind the pictures (each picture is
// offered once the microphone has read the sound up to a third of a second before it): the file
// kept ends its sound with its last picture, made up with silence.
TEST_F(RecordingSafety, TheSoundOfARecordingTheDiskEndedEndsWithItsPictures)
{
    constexpr char kMicrophone[] = "Lagging Microphone";
    test::ScriptedMicrophone microphone(kMicrophone);
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    RecordingPlan plan;
    plan.fileName = path("filled.avi");
    plan.size = picture.size();
    plan.audio = AudioInputDevice{kMicrophone, AudioKind::Scripted, kMicrophone};
    constexpr int kPicturesPerSecond = 30, kLagMs = 300;
    constexpr int kBlockMs = test::ScriptedMicrophone::kBlockFrames * 1000 / test::ScriptedMicrophone::kRate;
    std::atomic<bool> ended = false;
    QString error;
    std::unique_ptr<CameraRecorder> recorder;
    {
        const FileSizeLimit diskFull(512 * 1024);
        recorder = CameraRecorder::start(plan, [&ended](const QString&) { ended = true; }, &error);
        ASSERT_TRUE(recorder) << error.toStdString();
        for (int i = 0; i < 10 * kPicturesPerSecond && !ended; ++i) {
            const int pictureMs = i * 1000 / kPicturesPerSecond;
            ASSERT_TRUE(waitUntil([&] { return ended || microphone.blocksRead() * kBlockMs >= pictureMs - kLagMs; }));
            const double at = double(i) / kPicturesPerSecond;
            ASSERT_TRUE(offerAndWaitTaken(*recorder, picture, at, at));
        }
        ASSERT_TRUE(waitUntil([&] { return ended.load(); })) << "the disk never filled";
    }
    EXPECT_FALSE(recorder->stop());
    EXPECT_TRUE(recorder->error().contains("the disk is full")) << recorder->error().toStdString();
    const StreamProbe video = probeStream(recorder->file(), "v:0");
    const StreamProbe sound = probeStream(recorder->file(), "a:0");
    ASSERT_GT(video.packets, 0);
    EXPECT_NEAR(sound.endSeconds, video.endSeconds, 0.001) << "the sound does not end with the pictures ("
                                                           << video.packets << " pictures)";
}

// Arguments that cannot give the recording asked for are refused before anything is recorded,
// with a message that says what is wrong.
TEST_F(RecordingSafety, ArgumentsThatCannotBeRecordedAreRefusedAtOnce)
{
    struct Case {
        QStringList args;
        QString says;
    };
    const Case cases[] = {
        {{"--video2", "-1"}, "no video device -1"},
        {{"--size", "100x100"}, "not 100x100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QStringList args = {"--video", cameraA(), "--seconds", "600"};
        args += c.args;
        if (!args.contains("--out"))
            args += {"--out", path("refused.avi")};
        const ToolRun run = capture(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{});
}
