// A narrated lesson on a disk of its own that fills while the lesson records, the voice going on
// as it would: the lesson ends at the first picture or sound the disk refuses, its video keeps its
// index and its voice is completed beside it under the name that pairs with it, so the review, the
// merge and the lesson player find the two. The lesson runs in a second run of this program on a
// small disk; two thirds of the disk are taken by a file the coach removes at the review, so that
// the merge has room.
#include "app/formfixture.h"
#include "app/settings.h"
#include "controls/audiorecorder.h"
#include "controls/mediacheck.h"
#include "lessons/lessonsetup.h"
#include "lessons/moviemaker.h"
#include "support/devicenames.h"
#include "support/files.h"
#include "support/scriptedsound.h"
#include "support/scriptedsteps.h"
#include "support/smalldisk.h"
#include "support/testvideo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <deque>

namespace kestrova::test {
namespace {

// The folder the lesson's disk is mounted on, the bytes of it taken until the review, the folder
// the lesson folder is copied to when the review shows, and the codec: set for the lesson's own run.
constexpr char kDiskVariable[] = "KESTROVA_TEST_LESSON_DISK";
constexpr char kTakenVariable[] = "KESTROVA_TEST_LESSON_TAKEN";
constexpr char kAtEndVariable[] = "KESTROVA_TEST_LESSON_AT_END";
constexpr char kCodecVariable[] = "KESTROVA_TEST_LESSON_CODEC";
// Set: the microphone delivers nothing until the lesson's voice is being completed.
constexpr char kLateVoiceVariable[] = "KESTROVA_TEST_LESSON_LATE_VOICE";
constexpr char kMicrophone[] = "Lesson Disk Voice";
constexpr long kFps = 8;
constexpr int kPatienceMs = 120000;
// How long the voice goes on after the first refused picture when the lesson does not end there.
constexpr long kBlocksPastTheRefusal = 200;   // 2 s

class LessonOnASmallDisk : public FormWithVideo {
protected:
    void SetUp() override
    {
        qputenv("KESTROVA_TEST_DEVICES", "1");
        FormWithVideo::SetUp();
        form1::audioRecorderFactory = [] {
            std::unique_ptr<AudioRecorder> made = createAudioRecorderComponent();
            made->SetDevice(microphoneNumber(kMicrophone));
            return made;
        };
    }
    void TearDown() override
    {
        FormWithVideo::TearDown();
        form1::audioRecorderFactory = nullptr;
        qunsetenv("KESTROVA_TEST_DEVICES");
    }
    bool said(const QString& text) const
    {
        for (const auto& m : hooks->messages)
            if (m.text.contains(text) || m.title.contains(text))
                return true;
        return false;
    }
};

void copyFiles(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& file : QDir(from).entryInfoList(QDir::Files))
        QFile::copy(file.filePath(), to + "/" + file.fileName());
}

// The lesson's own run: Record, and the voice goes on until the lesson ends by itself, or for
// two seconds past the first refused picture, when End is clicked. At the review the lesson
// folder is copied aside, room is made and the lesson is saved and merged. Whether End was
// clicked and what was said are printed, one message a line. A late microphone starts once the
// lesson's video is closed: the voice is being completed then, and nothing else runs until the
// review.
TEST_F(LessonOnASmallDisk, DISABLED_RecordsUntilItsDiskIsFull)
{
    const QString disk = qEnvironmentVariable(kDiskVariable);
    ASSERT_FALSE(disk.isEmpty()) << "run by the tests below";
    ScriptedMicrophone microphone(kMicrophone);
    const bool lateVoice = qEnvironmentVariableIsSet(kLateVoiceVariable);
    if (lateVoice)
        microphone.holdStart();
    writeSetting("audiodevice", QString::number(microphoneNumber(kMicrophone)));
    const QString ballast = disk + "/ballast";
    {
        QFile room(ballast);
        ASSERT_TRUE(room.open(QIODevice::WriteOnly));
        const qint64 taken = qEnvironmentVariableIntValue(kTakenVariable);
        ASSERT_TRUE(room.write(QByteArray(int(taken), 'b')) == taken);
    }
    form1& w = readyForLesson(startWithVideo(), kFps);
    w.UserCodec = qEnvironmentVariable(kCodecVariable);
    w.cdStagingFolder = disk + "/KestrovaCD";
    long refusedAtBlock = -1;
    bool endClicked = false;
    const auto refused = [&] { return !w.lessonActive || said("cannot be written"); };
    std::deque<Step> steps{
        {[&w] { return w.lessonActive && !w.frameGen[3]->isHidden(); }, [&w] { w.PauseLesson->click(); }},
        {refused, [&] { refusedAtBlock = microphone.blocksRead(); }},
        {[&] { return !w.lessonActive || microphone.blocksRead() >= refusedAtBlock + kBlocksPastTheRefusal; },
         [&] {
             endClicked = w.lessonActive;
             if (endClicked)
                 w.StopLesson->click();
         }},
    };
    if (lateVoice)
        steps.push_back({[&w] { return QFileInfo::exists(w.lessonfilename); }, [&] { microphone.letStart(); }});
    runSteps(&w, std::move(steps));
    runSteps(&w, {{[] { return MovieMaker::loaded() && MovieMaker::instance()->isVisible(); }, [&] {
                       copyFiles(w.cdStagingFolder, qEnvironmentVariable(kAtEndVariable));
                       QFile::remove(ballast);
                       MovieMaker::instance()->Command3->click();
                   }}});
    bool answered = false;
    runLessonWithin(w, answered, kPatienceMs);
    QTextStream out(stdout);
    if (endClicked)
        out << "the lesson went on until End\n";
    for (const auto& m : hooks->messages)
        out << "said: " << m.title << ": " << QString(m.text).replace("\r\n", " ") << "\n";
}

struct LessonFolder {
    QString video, voice;   // the files' paths, empty when missing
    QStringList names;
};

LessonFolder lessonFolder(const QString& folder)
{
    LessonFolder held;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
        held.names << file.fileName();
        if (file.suffix() == "avi")
            held.video = file.filePath();
        if (file.suffix() == "wav")
            held.voice = file.filePath();
    }
    return held;
}

// A lesson of the run above on a disk of `bytes`, two thirds of it taken until the review: what
// it printed, and its folder when the review showed and at the end. `folder` holds them.
struct DiskLesson {
    SmallDiskRun run;
    QString disk;              // where the lesson's run had its disk
    LessonFolder atEnd, kept;  // when the review showed, and at the end
};

DiskLesson lessonOnSmallDisk(const QTemporaryDir& folder, const char* codec, qint64 bytes, bool lateVoice = false)
{
    DiskLesson lesson;
    lesson.disk = folder.filePath("disk");
    const QString kept = folder.filePath("kept"), atEnd = folder.filePath("at-end");
    QDir().mkpath(lesson.disk);
    QDir().mkpath(kept);
    qputenv(kDiskVariable, lesson.disk.toUtf8());
    qputenv(kAtEndVariable, atEnd.toUtf8());
    qputenv(kCodecVariable, codec);
    qputenv(kTakenVariable, QByteArray::number(bytes * 2 / 3));
    if (lateVoice)
        qputenv(kLateVoiceVariable, "1");
    lesson.run = runOnSmallDisk(bytes, lesson.disk, kept, QCoreApplication::applicationFilePath(),
                                {"--gtest_also_run_disabled_tests",
                                 "--gtest_filter=LessonOnASmallDisk.DISABLED_RecordsUntilItsDiskIsFull"});
    for (const char* variable : {kDiskVariable, kAtEndVariable, kCodecVariable, kTakenVariable, kLateVoiceVariable})
        qunsetenv(variable);
    lesson.atEnd = lessonFolder(atEnd);
    lesson.kept = lessonFolder(kept + "/KestrovaCD");
    return lesson;
}

// Each disk fills in a second or a few: a DV lesson takes most of a megabyte a second, an MJPEG
// one a few tens of kilobytes beside its voice's 176.
TEST_F(LessonOnASmallDisk, ALessonEndsWhereItsDiskIsFullWithBothPartsCompleteAndPaired)
{
    const struct {
        const char* codec;
        qint64 disk;
    } cases[] = {
        {"DV Video Encoder", 3 << 20}, {"DV Video Encoder", 6 << 20},
        {"MJPEG Compressor", 3 << 20}, {"MJPEG Compressor", 6 << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 on %2 MB, a third of it free").arg(c.codec).arg(c.disk >> 20).toStdString());
        QTemporaryDir folder;
        const DiskLesson lesson = lessonOnSmallDisk(folder, c.codec, c.disk);
        const SmallDiskRun& run = lesson.run;
        if (!run.mounted)
            GTEST_SKIP() << "no disk of the test's own can be made here: " << run.err.toStdString();
        ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        EXPECT_FALSE(run.out.contains("the lesson went on until End")) << "the lesson ends at the refusal, as a whole";

        // When the review shows: the video with its index, the voice whose header counts what it
        // holds, under names that pair, and no part file.
        const LessonFolder& end = lesson.atEnd;
        ASSERT_EQ(end.names.size(), 2) << end.names.join(", ").toStdString();
        ASSERT_FALSE(end.video.isEmpty() || end.voice.isEmpty()) << end.names.join(", ").toStdString();
        EXPECT_TRUE(end.video.endsWith("-LESSON.avi"));
        EXPECT_EQ(QFileInfo(end.voice).completeBaseName(), QFileInfo(end.video).completeBaseName());
        const QStringList chunks = aviChunks(end.video);
        EXPECT_EQ(chunks.value(chunks.size() - 1), "idx1") << "no index: players read no length";
        const MediaCheck video = checkMedia(end.video);
        EXPECT_GT(video.frames, 0);
        const QByteArray voice = fileBytes(end.voice);
        ASSERT_GT(voice.size(), 44);
        EXPECT_EQ(qFromLittleEndian<quint32>(voice.constData() + 4), quint32(voice.size() - 8));
        EXPECT_EQ(qFromLittleEndian<quint32>(voice.constData() + 40), quint32(voice.size() - 44));
        const double voiceSeconds = double(voice.size() - 44) / (44100 * 4);
        // The part the disk refused ends there, to within a picture and the 5 ms a block of voice
        // may wander: a video does not lose the pictures an encoder would hold at the refusal (a
        // picture per core). The other part ends when the window learns of the refusal, which a
        // busy machine delays (the refused picture written late in a catch-up, the voice's notice
        // served late): that side keeps a wide bound.
        const double videoSeconds = double(video.durationMs) / 1000;
        const double videoLonger = videoSeconds - voiceSeconds;
        const bool videoRefused = run.out.contains("The lesson video could not be written whole");
        const double placement = 1.0 / kFps + 0.005, windowLate = 1.0;
        EXPECT_LE(videoLonger, videoRefused ? placement : windowLate)
            << voiceSeconds << " s of voice, " << videoSeconds << " s of video";
        EXPECT_GE(videoLonger, videoRefused ? -windowLate : -placement)
            << voiceSeconds << " s of voice, " << videoSeconds << " s of video";
        // One message, whichever part the disk refused first, says the lesson ended and names both.
        const QString shownVideo = lesson.disk + "/KestrovaCD/" + QFileInfo(end.video).fileName();
        const QStringList ended = run.out.split('\n').filter("The lesson ended there");
        ASSERT_EQ(ended.size(), 1) << run.out.toStdString();
        EXPECT_TRUE(ended[0].contains(shownVideo) && ended[0].contains(QFileInfo(end.voice).fileName()))
            << ended[0].toStdString();
        EXPECT_FALSE(run.out.contains("The video goes on")) << run.out.toStdString();

        // The merge found the voice: one lesson file with its sound track.
        EXPECT_TRUE(run.out.contains(QFileInfo(end.video).fileName() + " is Complete!")) << run.out.toStdString();
        EXPECT_EQ(lesson.kept.names, QStringList{QFileInfo(end.video).fileName()});
        EXPECT_NEAR(probeStream(lesson.kept.video, "a:0").seconds(), std::min(voiceSeconds, videoSeconds), 0.2)
            << run.out.toStdString();
    }
}

// The disk fills before the microphone delivered anything (a server's input often starts a second
// late): the voice holds no sound. No voice file is kept beside the video, the message says that
// no voice was recorded instead of naming one, and the merge makes the lesson of the video alone
// and says that it has no sound.
TEST_F(LessonOnASmallDisk, ALessonWhoseDiskFillsBeforeItsMicrophoneDeliveredSaysItHasNoVoice)
{
    QTemporaryDir folder;
    const DiskLesson lesson = lessonOnSmallDisk(folder, "DV Video Encoder", 3 << 20, true);
    const SmallDiskRun& run = lesson.run;
    if (!run.mounted)
        GTEST_SKIP() << "no disk of the test's own can be made here: " << run.err.toStdString();
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();

    const LessonFolder& end = lesson.atEnd;
    ASSERT_FALSE(end.video.isEmpty()) << end.names.join(", ").toStdString();
    EXPECT_EQ(end.names, QStringList{QFileInfo(end.video).fileName()}) << "a voice without sound is kept";
    EXPECT_GT(checkMedia(end.video).frames, 0);
    const QStringList ended = run.out.split('\n').filter("The lesson ended there");
    ASSERT_EQ(ended.size(), 1) << run.out.toStdString();
    EXPECT_TRUE(ended[0].contains("The lesson ended there; no voice was recorded.")) << ended[0].toStdString();
    EXPECT_FALSE(run.out.contains("its voice is kept")) << run.out.toStdString();

    const QStringList complete = run.out.split('\n').filter(QFileInfo(end.video).fileName() + " is Complete!");
    ASSERT_EQ(complete.size(), 1) << run.out.toStdString();
    EXPECT_TRUE(complete[0].contains("No voice was recorded: the lesson has no sound.")) << complete[0].toStdString();
    EXPECT_EQ(lesson.kept.names, QStringList{QFileInfo(end.video).fileName()});
    EXPECT_TRUE(probeStream(lesson.kept.video, "a:0").codec.isEmpty()) << "the merged lesson has a sound track";
}

} // namespace
} // namespace kestrova::test
