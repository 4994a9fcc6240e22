#include "corvane/form1.h"
#include "controls/audioplayback.h"
#include "controls/soundrateclips.h"
#include "controls/soundsink_p.h"
#include "controls/voiceplayer.h"
#include "support/pipes.h"
#include "support/soundmonitor.h"
#include "support/waiting.h"

#include "app/services.h"
#include "controls/fakevideocapx.h"
#include "support/testvideo.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QElapsedTimer>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace corvane;
using kestrova::FakeVideoCapX;
using kestrova::VoicePlayer;

namespace {

QString makeTone(const QString& path, double seconds)
{
    kestrova::test::runAndRead("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
        QString("sine=frequency=440:duration=%1").arg(seconds), "-c:a", "pcm_s16le", path});
    return path;
}

// "Ann-LESSON.avi" in `dir`, 800 ms of frame-index video, with a voice as long; empty on failure.
QString makeShortLesson(const QTemporaryDir& dir)
{
    const QString video = kestrova::test::makeTestClip(
        {"lesson_short", "avi", 320, 240, "25", 20, {"-c:v", "mjpeg", "-q:v", "3"}});
    const QString lesson = dir.filePath("Ann-LESSON.avi");
    if (video.isEmpty() || !QFile::copy(video, lesson))
        return {};
    makeTone(dir.filePath("Ann-LESSON.wav"), 0.8);
    return lesson;
}

// A copy of the voice at `path` whose header states `hz` samples a second.
QString voiceStatingRate(const QString& voice, const QString& path, quint32 hz)
{
    QByteArray bytes = kestrova::test::fileBytes(voice);
    const qsizetype format = bytes.indexOf("fmt ");   // then its size, the tag, the channels, the rate
    if (format < 0 || format + 16 > bytes.size())
        return {};
    qToLittleEndian(hz, bytes.data() + format + 12);
    return kestrova::test::putFile(path, bytes) ? path : QString();
}

void touch(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
}

class LessonPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        hooks = &kestrova::installServiceHooks();
        video = new FakeVideoCapX;
        window = std::make_unique<Form1>(video);
    }
    void TearDown() override { kestrova::removeServiceHooks(); }

    // Opens a lesson through File > Open.
    void open(const QString& path)
    {
        hooks->fileAnswers = {path};
        window->Open_Click();
    }

    kestrova::ServiceHooks* hooks = nullptr;
    FakeVideoCapX* video = nullptr;
    std::unique_ptr<Form1> window;
    QTemporaryDir dir;
};

} // namespace

TEST_F(LessonPlayer, StartUpPointsToTheLessonsFolderThenOpens)
{
    window->Form_Load();
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages[0].title, "Tallisk");
    EXPECT_EQ(hooks->messages[0].text,
              "Your video lessons should be located on your desktop in a folder named \"Video Lessons\".");
    ASSERT_EQ(hooks->dialogs.size(), 1);
    EXPECT_EQ(hooks->dialogs[0].title, "Open video file");
    EXPECT_EQ(window->windowTitle(), "Kestrova! Tallisk"); // dialog cancelled: nothing opened
    EXPECT_EQ(window->Command1->text(), "Play");
}

TEST_F(LessonPlayer, SliderCountsTenthsOfSecondsHalvesToEven)
{
    const std::pair<long, int> maxima[] = {{12345, 123}, {12350, 124}, {12250, 122}, {999, 10}};
    for (auto [duration, maximum] : maxima) {
        video->script.durationMs = duration;
        open(dir.filePath("lesson.avi"));
        EXPECT_EQ(window->pos->maximum(), maximum) << duration;
    }
    const std::pair<double, int> positions[] = {{6050, 60}, {6150, 62}, {6149.9, 61}, {0, 0}};
    for (auto [ms, units] : positions)
        EXPECT_EQ(positionUnits(ms), units) << ms;
}

TEST_F(LessonPlayer, VoiceComesFromTheLessonsOwnFolder)
{
    QDir(dir.path()).mkpath("lessons");
    QDir(dir.path()).mkpath("elsewhere");
    const QString lesson = dir.filePath("lessons/Ann 121426-101500-LESSON.avi");
    touch(lesson);
    makeTone(dir.filePath("lessons/Ann 121426-101500-LESSON.wav"), 2);
    touch(dir.filePath("lessons/other.avi"));
    touch(dir.filePath("lessons/clip.wmv"));
    QDir::setCurrent(dir.filePath("elsewhere"));

    open(lesson);
    EXPECT_EQ(window->VideoCapX2->fileName(), dir.filePath("lessons/Ann 121426-101500-LESSON.wav"));
    EXPECT_TRUE(window->VideoCapX2->playing());
    EXPECT_EQ(window->windowTitle(), "Ann 121426-101500-LESSON.avi");
    EXPECT_EQ(window->Command1->text(), "Pause");
    QStringList listed;
    for (int i = 0; i < window->Video_list->count(); ++i)
        listed << window->Video_list->itemText(i);
    listed.sort();
    EXPECT_EQ(listed, QStringList({"Ann 121426-101500-LESSON.avi", "other.avi"}));

    // A lesson without its voice file never plays the previous lesson's voice.
    emit window->Video_list->activated(listed.indexOf("other.avi"));
    EXPECT_EQ(video->fileName(), dir.filePath("lessons/other.avi"));
    EXPECT_FALSE(window->VideoCapX2->isOpen());
    EXPECT_FALSE(window->VideoCapX2->playing());
}

// A lesson whose voice file is a pipe plays without it at once, and the coach is told why.
TEST_F(LessonPlayer, AVoiceThatIsNoFileIsRefusedAtOnceAndTheLessonPlays)
{
    const QString lesson = dir.filePath("Ann-LESSON.avi");
    touch(lesson);
    const QString voice = dir.filePath("Ann-LESSON.wav");
    ASSERT_TRUE(kestrova::test::makePipe(voice));

    EXPECT_TRUE(kestrova::test::returnsWithoutAWriter(voice, [&] { open(lesson); }));
    EXPECT_EQ(video->fileName(), lesson);
    EXPECT_FALSE(window->VideoCapX2->isOpen());
    EXPECT_EQ(window->Command1->text(), "Pause");
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages[0].text,
              "The lesson's voice " + voice + " cannot be played: not a regular file.\nThe lesson plays without it.");
}

TEST_F(LessonPlayer, LoopsAtTheEndAndKeepsTheVoiceWithTheVideo)
{
    const QString lesson = dir.filePath("a.avi");
    makeTone(dir.filePath("a.wav"), 4);
    open(lesson);
    video->calls.clear();
    QElapsedTimer sinceEnd;
    sinceEnd.start();
    video->finishPlayback();
    QTest::qWait(20);
    EXPECT_EQ(video->calls, QStringList({"SeekToMs(0)", "Play"}));
    EXPECT_TRUE(video->playing());
    EXPECT_LE(window->VideoCapX2->PositionMs(), sinceEnd.elapsed() + 10); // the voice started again too

    // A voice that drifted more than 150 ms from the video is brought back on the next tick.
    video->SeekToMs(2000);
    QElapsedTimer sinceTick;
    sinceTick.start();
    window->Timer1_Timer();
    EXPECT_GE(window->VideoCapX2->PositionMs(), 2000 - 10);
    EXPECT_LE(window->VideoCapX2->PositionMs(), 2000 + sinceTick.elapsed() + 10);
    EXPECT_EQ(window->pos->value(), 20);
}

TEST_F(LessonPlayer, PressOnTheSliderPausesAndScrollSeeksBoth)
{
    makeTone(dir.filePath("a.wav"), 4);
    video->script.durationMs = 4000;
    open(dir.filePath("a.avi"));
    QTest::mousePress(window->pos, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(video->playing());
    EXPECT_FALSE(window->VideoCapX2->playing());
    EXPECT_EQ(window->Command1->text(), "Play");
    QTest::mouseRelease(window->pos, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(video->playing()) << "stays paused after the release";

    video->calls.clear();
    window->pos->triggerAction(QSlider::SliderPageStepAdd);
    EXPECT_TRUE(video->calls.contains(QString("SeekToMs(%1)").arg(window->pos->sliderPosition() * 100)));
    EXPECT_EQ(window->VideoCapX2->PositionMs(), window->pos->sliderPosition() * 100);

    window->Command1_Click();
    EXPECT_TRUE(video->playing());
    EXPECT_EQ(window->Command1->text(), "Pause");
}

TEST_F(LessonPlayer, ResetSizesTheViewToTheLesson)
{
    video->script.width = 320;
    video->script.height = 240;
    window->show();
    open(dir.filePath("a.avi"));
    window->resize(900, 700);
    window->Reset_Click();
    EXPECT_EQ(window->VideoCapX1->width(), 320);
    EXPECT_EQ(window->VideoCapX1->height(), 240);
    EXPECT_EQ(window->Command1->y(), 240 + 3);
}

// A pipe is refused at once: opening it would wait for a writer that never comes.
TEST(VoicePlayer, RefusesWhatIsNotPcmWav)
{
    QTemporaryDir dir;
    VoicePlayer voice;
    EXPECT_EQ(voice.OpenFile(dir.filePath("missing.wav")), -1);
    touch(dir.filePath("empty.wav"));
    EXPECT_EQ(voice.OpenFile(dir.filePath("empty.wav")), -1);
    EXPECT_EQ(voice.errorString(), "not a 16-bit PCM WAV file");
    const QString pipe = dir.filePath("pipe.wav");
    ASSERT_TRUE(kestrova::test::makePipe(pipe));
    long opened = 0;
    EXPECT_TRUE(kestrova::test::returnsWithoutAWriter(pipe, [&] { opened = voice.OpenFile(pipe); }));
    EXPECT_EQ(opened, -1);
    EXPECT_EQ(voice.errorString(), "not a regular file");
    EXPECT_EQ(voice.OpenFile(makeTone(dir.filePath("tone.wav"), 1.5)), 0);
    EXPECT_NEAR(voice.DurationMs(), 1500, 5);
    EXPECT_EQ(voice.OpenFile(voiceStatingRate(dir.filePath("tone.wav"), dir.filePath("one hz.wav"), 1)), -1);
    EXPECT_EQ(voice.errorString(), "its header states a sample rate that no sound device makes");
}

// The real player's window, with the services' hooks installed for the test's whole run: they
// are removed however the test ends, so that a failed assertion leaves none to later tests.
class LessonPlayerWithRealVideo : public ::testing::Test {
protected:
    ~LessonPlayerWithRealVideo() override { kestrova::removeServiceHooks(); }

    kestrova::ServiceHooks& hooks = kestrova::installServiceHooks();
};

// A lesson made of a frame-index video and a tone of the same length, played by the real
// player: it reaches its end, starts again from the first frame and keeps playing with its voice.
TEST_F(LessonPlayerWithRealVideo, PlaysTheLessonAndLoopsWithItsVoice)
{
    QTemporaryDir dir;
    const QString lesson = makeShortLesson(dir);
    ASSERT_FALSE(lesson.isEmpty());

    Form1 window;
    hooks.fileAnswers = {lesson};
    window.Open_Click();
    EXPECT_EQ(window.pos->maximum(), 8);   // 800 ms in tenths
    EXPECT_TRUE(window.VideoCapX2->playing());
    QSignalSpy ended(window.VideoCapX1, &kestrova::VideoCapX::PlayEnded);
    // Started again on every turn of the event loop until the end: so at the latest as the window
    // starts the lesson again, however late a busy machine lets the test see the end.
    QElapsedTimer sinceEnd;
    sinceEnd.start();
    QTimer beforeTheEnd;
    QObject::connect(&beforeTheEnd, &QTimer::timeout, [&] {
        if (ended.isEmpty())
            sinceEnd.restart();
    });
    beforeTheEnd.start(0);
    ASSERT_TRUE(ended.wait(kestrova::test::kPatienceMs));
    beforeTheEnd.stop();
    QTest::qWait(50);
    EXPECT_TRUE(window.VideoCapX2->playing());
    // Both started again from the beginning: the pictures are no further on than the time since
    // the end, and the voice, which goes on into its next pass as the last one ends, is in step
    // with them.
    const qint64 since = sinceEnd.elapsed();
    const long frame = window.VideoCapX1->CurrentFrame();
    EXPECT_LE(frame, since / 40 + 1);
    EXPECT_NEAR(window.VideoCapX2->PositionMs(), frame * 40, 250);
    EXPECT_EQ(window.Command1->text(), "Pause");
}

// A 16:9 lesson keeps its shape in the window at the lesson's size and in windows of other
// shapes (maximised): its disc is round, in the middle of the view.
TEST_F(LessonPlayerWithRealVideo, TheLessonKeepsItsShapeInAnyWindow)
{
    QTemporaryDir dir;
    const QString lesson = dir.filePath("Disc-LESSON.avi");
    ASSERT_TRUE(QFile::copy(kestrova::test::makeDiscClip({640, 360}), lesson));

    Form1 window;
    window.show();
    hooks.fileAnswers = {lesson};
    window.Open_Click();
    window.stop_Click();
    for (const QSize size : {QSize(), QSize(1200, 1000), QSize(1800, 700)}) {
        if (size.isValid())
            window.resize(size);
        SCOPED_TRACE(QString("window %1x%2").arg(window.width()).arg(window.height()).toStdString());
        const QRect disc = kestrova::test::brightBounds(window.VideoCapX1->grab().toImage());
        ASSERT_FALSE(disc.isEmpty());
        EXPECT_NEAR(disc.width(), disc.height(), 2) << disc.width() << "x" << disc.height();
        EXPECT_NEAR(disc.center().x(), window.VideoCapX1->width() / 2, 2);
        EXPECT_NEAR(disc.center().y(), window.VideoCapX1->height() / 2, 2);
    }
}

// After a lesson that plays, one whose video cannot be read: the coach is told what the file is,
// and neither the previous lesson's title nor its voice stays.
TEST_F(LessonPlayerWithRealVideo, ALessonVideoThatCannotBeReadIsSaid)
{
    QTemporaryDir dir;
    const QString lesson = makeShortLesson(dir);
    ASSERT_FALSE(lesson.isEmpty());
    const QString pipe = dir.filePath("pipe.avi"), device = dir.filePath("device.avi"), empty = dir.filePath("empty.avi");
    ASSERT_TRUE(kestrova::test::makePipe(pipe));
    ASSERT_TRUE(QFile::link("/dev/zero", device));
    touch(empty);
    const struct {
        QString path;
        QString reason;
    } cases[] = {{pipe, "it is not a video file"}, {device, "it is not a video file"}, {empty, "the file is empty"}};

    Form1 window;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        hooks.fileAnswers = {lesson};
        window.Open_Click();
        ASSERT_EQ(window.windowTitle(), "Ann-LESSON.avi");
        ASSERT_TRUE(window.VideoCapX2->playing());
        hooks.messages.clear();
        hooks.fileAnswers = {c.path};
        window.Open_Click();
        ASSERT_EQ(hooks.messages.size(), 1);
        EXPECT_EQ(hooks.messages[0].text.toStdString(),
                  ("The lesson video " + c.path + " cannot be played: " + c.reason + ".\nChoose another lesson.")
                      .toStdString());
        EXPECT_EQ(window.windowTitle(), "Kestrova! Tallisk");
        EXPECT_FALSE(window.VideoCapX2->isOpen());
        EXPECT_EQ(window.Command1->text(), "Play");
    }
}

// Sound left out because its header states a rate no device makes is said: a lesson video's own
// once, however often it opens, plays and loops; a voice file's as the reason it does not play.
TEST_F(LessonPlayerWithRealVideo, SoundOfARateNoDeviceMakesIsSaid)
{
    QTemporaryDir dir;
    // Bob's lesson: a short one whose voice states 1 Hz; Ann's: a video whose own sound does.
    const QString voiced = makeShortLesson(dir);
    ASSERT_FALSE(voiced.isEmpty());
    ASSERT_TRUE(QFile::rename(voiced, dir.filePath("Bob-LESSON.avi")));
    const QString voice = voiceStatingRate(dir.filePath("Ann-LESSON.wav"), dir.filePath("Bob-LESSON.wav"), 1);
    ASSERT_FALSE(voice.isEmpty());
    ASSERT_TRUE(QFile::remove(dir.filePath("Ann-LESSON.wav")));
    const QString lesson = kestrova::test::clipStatingSoundRate(dir.filePath("Ann-LESSON.avi"), 1);
    ASSERT_FALSE(lesson.isEmpty());

    Form1 window;
    hooks.fileAnswers = {lesson};
    window.Open_Click();
    ASSERT_EQ(window.windowTitle(), "Ann-LESSON.avi");
    window.openLesson("Ann-LESSON.avi");   // again from the list
    QSignalSpy ended(window.VideoCapX1, &kestrova::VideoCapX::PlayEnded);
    ASSERT_TRUE(ended.wait(kestrova::test::kPatienceMs));
    QCoreApplication::sendPostedEvents();   // what the restarts told
    QStringList said;
    for (const kestrova::ServiceHooks::Message& m : hooks.messages)
        said << m.text;
    EXPECT_EQ(said, QStringList{"The sound of this lesson is damaged: its header states a sample rate that no sound "
                                "device makes. The lesson plays without it.\n" + lesson});

    hooks.messages.clear();
    window.openLesson("Bob-LESSON.avi");
    ASSERT_EQ(hooks.messages.size(), 1);
    EXPECT_EQ(hooks.messages[0].text, "The lesson's voice " + voice + " cannot be played: its header states a sample "
                                      "rate that no sound device makes.\nThe lesson plays without it.");
    EXPECT_FALSE(window.VideoCapX2->isOpen());
}

// A lesson whose voice lies beside it or in its video, looped on a sound server that holds
// seconds of sound before it plays it (as a desktop's does): every pass's voice is heard whole
// and in step with its pictures, in one sink that carries on from pass to pass. Heard on the
// monitor of a sink of the test's own.
TEST_F(LessonPlayerWithRealVideo, EveryPassOfALoopedLessonSoundsItsWholeVoiceInStep)
{
    using kestrova::test::MonitorRecording;
    namespace beeps = kestrova::test::beeps;
    if (kestrova::audioOutputNames().isEmpty() || !MonitorRecording::available())
        GTEST_SKIP() << "no sound server answers here, or no parecord to hear what it plays";
    const kestrova::test::OwnNullSink sink("lesson");
    if (sink.module.isEmpty())
        GTEST_SKIP() << "the sound server took no sink of the test's own";
    ASSERT_TRUE(kestrova::test::waitUntil([&] { return kestrova::test::outputIndexOf(sink.name) >= 0; }));
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("beside") && QDir(dir.path()).mkpath("within"));
    for (const bool besideIt : {true, false}) {
        SCOPED_TRACE(besideIt ? "the voice beside the video" : "the voice in the video");
        const QString lesson = dir.filePath(besideIt ? "beside/Beeps-LESSON.avi" : "within/Beeps-LESSON.avi");
        beeps::make(lesson, besideIt ? dir.filePath("beside/Beeps-LESSON.wav") : QString());

        Form1 window;
        kestrova::test::chooseOutput(sink.name, [&](long index) {
            window.VideoCapX1->setAudioDeviceIndex(index);
            window.VideoCapX2->setDeviceIndex(index);
        });
        MonitorRecording recording(sink.name);
        ASSERT_TRUE(kestrova::test::waitUntil([&] { return recording.seconds() > 0 || recording.failed(); }));
        ASSERT_FALSE(recording.failed()) << "parecord did not record the sink's monitor";
        constexpr int kPasses = 3;
        int pass = 0;
        beeps::ShownFrames shown(kPasses);
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (pass < kPasses)
                shown.see(pass, window.VideoCapX1->CurrentFrame());
        });
        long sinksForPasses = 0;
        const long sinksBefore = kestrova::sinkStartsForTests();
        const long underflows = kestrova::soundUnderflowsForTests();
        QObject::connect(window.VideoCapX1, &kestrova::VideoCapX::PlayEnded, [&] {
            if (++pass == kPasses) {
                sinksForPasses = kestrova::sinkStartsForTests() - sinksBefore;
                window.stop_Click();   // the window has already started the next pass
            }
        });
        watch.start(2);
        hooks.fileAnswers = {lesson};
        window.Open_Click();
        ASSERT_TRUE(kestrova::test::waitUntil([&] { return pass >= kPasses; }));
        watch.stop();
        // A sink started anew for a pass is heard only once the server has set it going, which a
        // busy one may take its time over.
        EXPECT_EQ(sinksForPasses, 1) << "sinks started by the end of pass " << kPasses;
        const double endedAt = recording.seconds();
        ASSERT_TRUE(kestrova::test::waitUntil([&] { return recording.seconds() >= endedAt + 2.5 || recording.failed(); }));

        beeps::expectWholeInStepAndGapless(recording.soundStarts(), shown, kPasses, underflows);
    }
}
