// Whole lessons on the main window: fake players, a fake voice recorder and the real writer.
#include "app/formfixture.h"
#include "app/leftovers.h"
#include "app/msgform.h"
#include "controls/mediacheck.h"
#include "controls/videocapx.h"
#include "controls/videowriter.h"
#include "export/bmporjpg.h"
#include "export/burnerform.h"
#include "export/discburner.h"
#include "lessons/fakerecorder.h"
#include "lessons/lessonsetup.h"
#include "lessons/moviemaker.h"
#include "player/playerlabels.h"
#include "support/files.h"
#include "support/filesizelimit.h"
#include "support/scriptedsteps.h"
#include "support/testvideo.h"
#include "support/waiting.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <memory>
#include <optional>

namespace kestrova::test {
namespace {

FakeRecorder* recorder = nullptr;   // the recorder the window under test made

class Lesson : public FormWithVideo {
protected:
    void SetUp() override
    {
        FormWithVideo::SetUp();
        recorder = nullptr;
        form1::audioRecorderFactory = [] {
            auto made = std::make_unique<FakeRecorder>();
            recorder = made.get();
            return std::unique_ptr<AudioRecorder>(std::move(made));
        };
    }
    void TearDown() override
    {
        bmporjpg::host().showCodecs = nullptr;
        BurnerForm::instance() = BurnerForm{};
        FormWithVideo::TearDown();
        form1::audioRecorderFactory = nullptr;
    }

    form1& ready(long fps = 16) { return readyForLesson(startWithVideo(), fps); }

    // Clicks a button of the window at `ms` after the lesson starts. Precise, so that acts fire in
    // the order they fall due: a coarse timer past 2 s may be moved by up to 5 % of its time.
    void at(int ms, std::function<void()> act)
    {
        QTimer::singleShot(ms, Qt::PreciseTimer, form.get(), std::move(act));
    }
    void record(int ms)
    {
        at(ms, [this] {
            const qint64 before = form->lessonNow();
            form->PauseLesson->click();
            marks.push_back({before, form->lessonNow()});
        });
    }
    void end(int ms) { at(ms, [this] { form->StopLesson->click(); }); }

    // Answers the review window, when it shows, with Save or Discard.
    void answerReview(const char* button)
    {
        auto* poll = new QTimer(form.get());
        QObject::connect(poll, &QTimer::timeout, form.get(), [poll, button] {
            if (MovieMaker::loaded() && MovieMaker::instance()->isVisible()) {
                poll->stop();
                MovieMaker::instance()->findChild<QPushButton*>(button)->click();
            }
        });
        poll->start(20);
    }

    QStringList titles() const
    {
        QStringList all;
        for (const auto& m : hooks->messages)
            all << m.title + ": " + m.text.left(40);
        return all;
    }
    bool asked(const QString& text) const
    {
        for (const auto& m : hooks->messages)
            if (m.text.contains(text) || m.title.contains(text))
                return true;
        return false;
    }

    struct Mark {
        qint64 before, after;   // the lesson's clock just before and just after the click
    };
    std::vector<Mark> marks;   // at each Record or Pause click

    void script(std::deque<Step> steps) { runSteps(form.get(), std::move(steps)); }
    // Presses a key where the window's keys go.
    void press(Qt::Key key)
    {
        if (QWidget* focus = form->focusWidget())
            QTest::keyClick(focus, key);
    }

    // Ends the lesson, merges it and compresses it to WMV 8; the WMV's path.
    QString lessonMergedToWmv(form1& w)
    {
        hooks->messageAnswers = {vbYes, vbYes, vbOK};   // end, merge, final message
        answerReview("Command3");
        bmporjpg::host().showCodecs = [&w] {
            VideoCapX* writer = MovieMaker::instance()->VideoCapX1;
            writer->setVideoCompressorIndex(videoCompressorNames().indexOf("Windows Media Video 8"));
            w.DoAVI = false;
        };
        w.StartLesson_Click();
        EXPECT_TRUE(asked("-LESSON.wmv is Complete!")) << titles().join("\n").toStdString();
        return QFileInfo(w.lessonfilename).path() + "/" + QFileInfo(w.lessonfilename).completeBaseName() + ".wmv";
    }
};

double wavSeconds(const QString& path) { return double(QFileInfo(path).size() - 44) / (44100.0 * 4); }

TEST_F(Lesson, RecordPauseRecordEndWritesTheRecordedFramesAndTheVoiceWithoutThePause)
{
    form1& w = ready(16);
    record(700);
    record(1500);   // pause
    record(2300);
    record(3100);   // pause again, then End
    qint64 framesBeforeEnd = 0;
    QStringList marked;   // a recording's temporary files, which a start after a crash keeps
    QString seen;         // what the folder held then, should the check fail
    at(3140, [&] {
        framesBeforeEnd = w.LessonFrames;
        const QDir folder = QFileInfo(w.lessonfilename).path();
        marked = folder.entryList({"*.recording.part.*"}, QDir::Files);
        seen = QString("%1 holds [%2]; lesson active %3, %4 clicks")
                   .arg(folder.path(), folder.entryList(QDir::Files).join(", "))
                   .arg(w.lessonActive)
                   .arg(marks.size());
    });
    end(3150);
    hooks->messageAnswers = {vbYes, vbNo, vbOK};   // end, no merge, final message
    answerReview("Command3");
    w.StartLesson_Click();

    ASSERT_EQ(marks.size(), 4u);
    // Each stretch recorded begins and ends inside its clicks, which a busy machine may make
    // long: it holds at least the time between them and at most the time around them.
    const double leastMs = double(marks[1].before - marks[0].after + marks[3].before - marks[2].after);
    const double mostMs = double(marks[1].after - marks[0].before + marks[3].after - marks[2].before);
    // Frames follow the lesson's clock, never more than the recorded time holds (a busy machine
    // may serve a click before the frames that fell due just before it).
    EXPECT_GT(w.LessonFrames, 0);
    EXPECT_LE(double(w.LessonFrames), mostMs * 16 / 1000 + 1);
    const VideoProbe probe = probeVideo(w.lessonfilename);
    EXPECT_EQ(probe.frames, w.LessonFrames);
    EXPECT_EQ(probe.size, QSize(320, 240));
    EXPECT_EQ(probe.rate, "16/1");
    // The voice holds the stretches recorded, not the pause (its clock counts whole ms).
    EXPECT_GE(wavSeconds(w.audiofilename), (leastMs - 5) / 1000);
    EXPECT_LE(wavSeconds(w.audiofilename), (mostMs + 5) / 1000);
    EXPECT_TRUE(w.lessonfilename.endsWith("-LESSON.avi")) << w.lessonfilename.toStdString();
    EXPECT_TRUE(QFileInfo(w.lessonfilename).fileName().startsWith("Ann Lee"));
    EXPECT_TRUE(asked("-LESSON.avi is Complete!")) << titles().join("\n").toStdString();
    EXPECT_FALSE(w.lessonActive);
    EXPECT_TRUE(w.dontusefilter->isEnabled());
    EXPECT_EQ(recorder->calls.count("Start"), 1);   // the first Record starts the voice, later ones resume
    EXPECT_TRUE(recorder->calls.contains("Resume"));
    if (framesBeforeEnd > 0) {   // the video file is open once it has a frame
        EXPECT_EQ(marked.size(), 1) << seen.toStdString();
    }
}

// Clicking Record and Pause leaves the keys where they were, so the arrow keys step the video
// while a lesson records and while it is paused; back from the Film Canister, the video is where
// the lesson paused and the status bar counts that frame.
TEST_F(Lesson, ArrowKeysStepDuringALessonAndTheFilmCanisterKeepsItsPlace)
{
    form1& w = ready();
    w.show();
    readyAtFrameTen();
    w.Slider1->setFocus();
    int recording = -1, paused = -1, pausedAt = -1, back = -1;
    QString backStatus;
    auto mouseClick = [](QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); };
    script({
        {[&w] { return w.lessonActive && !w.frameGen[3]->isHidden(); }, [&] { mouseClick(w.PauseLesson); }},
        {[&w] { return w.LessonFrames >= 4; },
         [&] {
             press(Qt::Key_Right);
             press(Qt::Key_Right);
             recording = w.Slider1->value();
             mouseClick(w.PauseLesson);
             press(Qt::Key_Left);
             paused = w.Slider1->value();
         }},
        {[] { return true; },
         [&] {
             pausedAt = w.Slider1->value();
             w.Option1[0]->click();   // the Film Canister, and back
             w.Option1[1]->click();
             back = w.Slider1->value();
             backStatus = w.foldername->text();
         }},
        {[] { return true; }, [&w] { w.StopLesson->click(); }},
    });
    hooks->messageAnswers = {vbYes, vbNo, vbOK};   // end, no merge, final message
    answerReview("Command3");
    w.StartLesson_Click();

    EXPECT_EQ(recording, 12) << "Right steps while the lesson records";
    EXPECT_EQ(paused, 11) << "Left steps while it is paused";
    EXPECT_EQ(back, pausedAt) << "back from the Film Canister";
    EXPECT_EQ(backStatus, positionText(w.lastVideoFile, back, w.numframes)) << "and the status bar counts it";
    EXPECT_EQ(int(left().CurrentFrame()), back);
}

TEST_F(Lesson, ADvLessonLastsAsLongAsItWasRecorded)
{
    form1& w = ready(8);
    w.UserCodec = "DV Video Encoder";   // writes 29.97 frames per second whatever the lesson's rate
    bmporjpg::instance()->WidthHeight->clear();
    bmporjpg::instance()->WidthHeight->addItem("720x480");
    record(600);
    record(2100);
    end(2150);
    hooks->messageAnswers = {vbYes, vbNo, vbOK};
    answerReview("Command3");
    w.StartLesson_Click();
    const VideoProbe probe = probeVideo(w.lessonfilename);
    EXPECT_EQ(probe.rate, "30000/1001");
    const double lessonSeconds = w.LessonFrames / 8.0;
    EXPECT_NEAR(probe.frames * 1001.0 / 30000, lessonSeconds, 1.0 / 29.97);
    EXPECT_LE(lessonSeconds, wavSeconds(w.audiofilename) + 1.0 / 8);
}

TEST_F(Lesson, PausedLessonKeepsExportsAndCaptureLocked)
{
    form1& w = ready(8);
    bool exportsLocked = false, captureLocked = false, fileMenuFree = false;
    record(600);
    record(900);   // pause
    at(1000, [&] {
        exportsLocked = !w.SaveVideo->isEnabled();
        captureLocked = !w.Option1[2]->isEnabled();
        fileMenuFree = w.FileMenu->menuAction()->isEnabled();
    });
    end(1100);
    hooks->messageAnswers = {vbYes, vbNo, vbOK};
    answerReview("Command3");
    w.StartLesson_Click();
    EXPECT_TRUE(exportsLocked);
    EXPECT_TRUE(captureLocked);
    EXPECT_TRUE(fileMenuFree);
    EXPECT_TRUE(w.SaveVideo->isEnabled());   // free again after the lesson
    EXPECT_TRUE(w.Option1[2]->isEnabled());
}

// The yellow "PAUSED" over the lesson's picture stays readable on a yellow picture.
TEST_F(Lesson, PausedLabelStandsOutOnAYellowPicture)
{
    form1& w = ready(8);
    QImage shown;
    at(300, [&] {
        QPixmap yellow(w.LessonImage->size());
        yellow.fill(Qt::yellow);
        w.LessonImage->setPixmap(yellow);
        shown = w.frameGen[3]->grab(w.LabelGen[3]->geometry()).toImage();
    });
    end(400);
    hooks->messageAnswers = {vbYes, vbNo, vbOK};
    answerReview("Command3");
    w.StartLesson_Click();
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(w.LabelGen[3]->geometry().intersects(w.LessonImage->geometry()));
    int dark = 0, yellowText = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            dark += std::max({qRed(p), qGreen(p), qBlue(p)}) < 100;
            yellowText += qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 100;
        }
    EXPECT_GT(dark, shown.width() * shown.height() / 4);
    EXPECT_GT(yellowText, 0);
}

TEST_F(Lesson, DiscardDeletesBothFilesAndEndsWithoutTheMergeQuestion)
{
    form1& w = ready(8);
    record(600);
    end(1200);
    hooks->messageAnswers = {vbYes, vbYes};   // end, discard
    answerReview("Command2");
    w.StartLesson_Click();
    EXPECT_FALSE(QFileInfo::exists(w.lessonfilename));
    EXPECT_FALSE(QFileInfo::exists(w.audiofilename));
    EXPECT_FALSE(asked("Merge video and audio")) << titles().join("\n").toStdString();
    EXPECT_FALSE(asked("is Complete!"));
}

TEST_F(Lesson, AMissingVideoIsReportedNotTakenForADiscard)
{
    form1& w = ready(8);
    end(700);   // never recorded: the writer wrote nothing
    hooks->messageAnswers = {vbYes, vbOK};
    answerReview("Command3");
    w.StartLesson_Click();
    EXPECT_TRUE(asked("No lesson video was written")) << titles().join("\n").toStdString();
    EXPECT_FALSE(asked("Merge video and audio"));
}

TEST_F(Lesson, MergeThenCompressionToWmvEndsAsTheWmvLesson)
{
    form1::audioRecorderFactory = [] { return std::unique_ptr<AudioRecorder>(); };   // no voice
    form1& w = ready(16);
    record(600);
    end(1400);
    const QString wmv = lessonMergedToWmv(w);
    EXPECT_FALSE(QFileInfo::exists(w.lessonfilename));
    const VideoProbe probe = probeVideo(wmv);
    EXPECT_EQ(probe.codec, "wmv2");
    EXPECT_EQ(probe.frames, w.LessonFrames);
    EXPECT_TRUE(QDir(QFileInfo(wmv).path()).entryList({"*.part*"}, QDir::Files).isEmpty());
}

// With a voice, the final WMV carries it beside the video, the two lasting as long as each other.
TEST_F(Lesson, MergedVoiceEndsBesideTheVideoInTheWmvLesson)
{
    form1& w = ready(16);
    record(600);
    end(1400);
    const QString wmv = lessonMergedToWmv(w);
    const StreamProbe video = probeStream(wmv, "v:0");
    const StreamProbe sound = probeStream(wmv, "a:0");
    EXPECT_EQ(video.codec, "wmv2");
    EXPECT_EQ(sound.codec, "wmav2");
    EXPECT_NEAR(sound.endSeconds, video.endSeconds, 1.0 / 16 + 0.03);
    EXPECT_FALSE(QFileInfo::exists(w.audiofilename));   // merged, so the voice file is gone
}

// The disk refuses a picture while the lesson records (here a limit on the size of a file): the
// lesson ends there by itself, as End would without its question, and its video is kept with its
// index and the pictures written before; the message says so and where.
TEST_F(Lesson, ALessonWhoseVideoTheDiskRefusesEndsThere)
{
    form1::audioRecorderFactory = [] { return std::unique_ptr<AudioRecorder>(); };   // a lesson without voice
    form1& w = ready(16);
    std::optional<FileSizeLimit> diskFull;
    bool endClicked = false;
    QStringList chunks;
    MediaCheck kept;
    script({
        {[&w] { return w.lessonActive && !w.frameGen[3]->isHidden(); }, [&] {
             diskFull.emplace(64 * 1024);
             w.PauseLesson->click();
         }},
        // A lesson that goes on past the refusal is ended well after.
        {[&w] { return !w.lessonActive || w.LessonFrames >= 10 * 16; }, [&] {
             endClicked = w.lessonActive;
             if (endClicked)
                 w.StopLesson->click();
         }},
        {[] { return MovieMaker::loaded() && MovieMaker::instance()->isVisible(); }, [&] {
             diskFull.reset();
             chunks = aviChunks(w.lessonfilename);
             kept = checkMedia(w.lessonfilename);
             MovieMaker::instance()->Command3->click();
         }},
    });
    w.StartLesson_Click();

    EXPECT_FALSE(endClicked) << "the lesson ends at the refused picture";
    EXPECT_TRUE(asked("the disk is full; the " + QString::number(kept.frames) + " frames written before are kept in "
                      + w.lessonfilename))
        << titles().join("\n").toStdString();
    EXPECT_EQ(chunks.value(chunks.size() - 1), "idx1") << "no index: players read no length";
    EXPECT_GT(kept.frames, 0);
}

TEST_F(Lesson, AMergeThatCannotBeWrittenLeavesTheLessonIntact)
{
    form1& w = ready(16);
    record(600);
    record(1300);
    end(1400);
    hooks->messageAnswers = {vbYes, vbYes, vbOK, vbOK};   // end, merge, failure, final message
    answerReview("Command3");
    // The disk fills as the coach answers the merge question, before the merge starts, however
    // quickly it runs: its result cannot be written whole.
    std::optional<FileSizeLimit> diskFull;
    hooks->answeredWhen = [&] {
        if (!diskFull && hooks->messages.last().title.startsWith("Merge video and audio"))
            diskFull.emplace(16 * 1024);
        return true;
    };
    w.StartLesson_Click();
    diskFull.reset();

    EXPECT_TRUE(asked("could not be merged")) << titles().join("\n").toStdString();
    EXPECT_TRUE(asked(w.lessonfilename + ": ")) << "the failure names the lesson file";
    EXPECT_EQ(probeVideo(w.lessonfilename).frames, w.LessonFrames);
    EXPECT_GT(wavSeconds(w.audiofilename), 0.5);
    EXPECT_TRUE(asked("-LESSON.avi is Complete!"));
}

TEST_F(Lesson, CancelDuringTheMergeRemovesOnlyItsTemporaryFile)
{
    form1& w = ready(30);
    w.UserCodec = "FFV1 lossless codec";   // slow enough to be cancelled while it runs
    bmporjpg::instance()->WidthHeight->clear();
    bmporjpg::instance()->WidthHeight->addItem("1280x720");
    record(600);
    record(2600);
    end(2650);
    hooks->messageAnswers = {vbYes, vbYes};   // end, merge
    answerReview("Command3");
    auto* poll = new QTimer(form.get());
    QObject::connect(poll, &QTimer::timeout, form.get(), [this, poll] {
        if (form->msgForm()->isVisible()) {
            poll->stop();
            form->msgForm()->Command1->click();
        }
    });
    poll->start(5);
    w.StartLesson_Click();

    EXPECT_FALSE(asked("is Complete!")) << titles().join("\n").toStdString();
    EXPECT_EQ(probeVideo(w.lessonfilename).frames, w.LessonFrames);
    EXPECT_TRUE(QFileInfo::exists(w.audiofilename));
    EXPECT_TRUE(QDir(QFileInfo(w.lessonfilename).path()).entryList({"*.part*"}, QDir::Files).isEmpty());
}

TEST_F(Lesson, AudioRecorderIsMadeOnceAndTakesTheLastMicrophoneLine)
{
    form1::audioRecorderFactory = [] {
        auto made = std::make_unique<FakeRecorder>();
        made->lines = {"Microphone", "microphone", "Microphone", "Line In"};
        recorder = made.get();
        return std::unique_ptr<AudioRecorder>(std::move(made));
    };
    form1& w = start();
    ASSERT_TRUE(recorder);
    EXPECT_EQ(recorder->selectedLine, 2);
    FakeRecorder* first = recorder;
    recorder->selectedLine = 3;
    EXPECT_TRUE(w.createAudioRecorder());
    EXPECT_EQ(recorder, first);
    EXPECT_EQ(recorder->selectedLine, 3);
}

// The clearing at start may finish in the middle of a lesson: the recording it kept is told, and
// the lesson's frames go on while that message is unanswered.
TEST_F(Lesson, TheRecordingsKeptAtStartAreToldWithoutStoppingALesson)
{
    constexpr long kFps = 16;
    const QString kept = driveRoot() + "/swing-recovered.avi";
    std::promise<void> letGo;
    form1::leftoverStep = [done = letGo.get_future().share(), kept, told = std::make_shared<std::atomic<bool>>(false)](
                              const QString&, const RecoveryProgress&) {
        done.wait_for(std::chrono::milliseconds(kPatienceMs));   // a folder that answers late
        Leftovers found;
        if (!told->exchange(true))
            found.kept = {kept};
        return found;
    };
    form1& w = ready(kFps);
    bool answered = false;
    hooks->answeredWhen = [&answered] { return answered; };
    hooks->messageAnswers = {vbYes, vbNo, vbOK};   // end, no merge, final message
    long framesWhenTold = -1;
    bool wentOnUnanswered = false;
    script({
        {[&w] { return w.lessonActive && !w.frameGen[3]->isHidden(); }, [&w] { w.PauseLesson->click(); }},
        {[&w] { return w.LessonFrames >= kFps; }, [&letGo] { letGo.set_value(); }},
        {[&] { return asked(kept); }, [&] { framesWhenTold = w.LessonFrames; }},
        {[&] { return !answered && framesWhenTold >= 0 && w.LessonFrames >= framesWhenTold + 2 * kFps; },
         [&] {
             wentOnUnanswered = true;
             answered = true;
             w.StopLesson->click();
         }},
    });
    answerReview("Command3");
    test::runLessonWithin(w, answered, kPatienceMs);
    hooks->answeredWhen = nullptr;
    form1::leftoverStep = nullptr;

    EXPECT_GE(framesWhenTold, kFps) << "told while the lesson records";
    EXPECT_TRUE(wentOnUnanswered) << "the frames went on while the message waited for its answer";
    EXPECT_TRUE(w.leftoversCleared());
}

// The staging folder is the program's own: clearing it removes every file it holds (lessons,
// the disc files and copies added for a disc) and nothing outside it, not even behind a link.
TEST_F(Lesson, ClearingTheStagingFolderEmptiesItAndTouchesNothingOutside)
{
    QTemporaryDir drives;
    const QString saved = cSimpleCDBurner::driveInfoFile();
    cSimpleCDBurner::driveInfoFile() = drives.path() + "/cdrom-info";
    form1& w = start();
    const QString folder = driveRoot() + "/KestrovaCD";
    const QStringList inside = {"Ann0101-LESSON.avi", "Ann0101-LESSON.wav", "Bo-LESSON.wmv", "autorun.inf",
                                "notes.txt", "holiday.avi"};
    const QString outsideFile = driveRoot() + "/Students/Bo/swing.avi";
    const QString innerFile = folder + "/kept/inner.avi";
    for (const bool writer : {false, true}) {
        QFile info(cSimpleCDBurner::driveInfoFile());
        ASSERT_TRUE(info.open(QIODevice::WriteOnly | QIODevice::Truncate));
        info.write(QByteArray("CD-ROM information\n\ndrive name:\t\tsr0\nCan write CD-R:\t\t") + (writer ? "1" : "0") + "\n");
        info.close();
        QDir().mkpath(folder + "/kept");
        QDir().mkpath(QFileInfo(outsideFile).path());
        for (const QString& path : QStringList{outsideFile, innerFile})
            QFile(path).open(QIODevice::WriteOnly);
        for (const QString& name : inside)
            QFile(folder + "/" + name).open(QIODevice::WriteOnly);
        QFile::link(outsideFile, folder + "/linked.avi");
        hooks->messages.clear();
        w.clearLessonFiles(true);
        EXPECT_EQ(asked("No CDWRITER detected!"), !writer);
        for (const QString& name : inside + QStringList{"linked.avi"})
            EXPECT_EQ(QFileInfo(folder + "/" + name).exists() || QFileInfo(folder + "/" + name).isSymLink(), !writer)
                << name.toStdString();
        EXPECT_TRUE(QFileInfo::exists(outsideFile));
        EXPECT_TRUE(QFileInfo::exists(innerFile)) << "folders inside stay";
    }
    cSimpleCDBurner::driveInfoFile() = saved;
}

} // namespace
} // namespace kestrova::test
