// Recording on real camera views with the virtual test devices, end to end: timed recordings of
// one and two cameras read back with the video layer and ffprobe, the ways a coach stops them,
// and saving with the move of both files and the tags, then the players opening the recording.
#include "capture/livecapture.h"
#include "capture/timelimithands.h"
#include "controls/cameradevices.h"
#include "controls/cameraview.h"
#include "controls/videocapxplayer.h"
#include "support/waiting.h"
#include "app/panelholder.h"
#include "app/settings.h"
#include "capture/capturelogic.h"
#include "sports/tagstore.h"
#include "support/filedialogs.h"
#include "support/files.h"
#include "support/greenpixels.h"
#include "support/filesizelimit.h"
#include "support/testvideo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace kestrova;

namespace {

double durationSeconds(const QString& path)
{
    return test::runAndRead("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path})
        .trimmed()
        .toDouble();
}

class LiveRecording : public test::LiveCaptureForm {
protected:
    void SetUp() override
    {
        LiveCaptureForm::SetUp();
        QFile::remove(nativePath("c:\\tag1.mdb"));
    }
    // Serves events until the recording has ended and the save question was asked.
    bool waitForQuestion(int ms = test::kPatienceMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms) {
            for (const ServiceHooks::Message& m : hooks->messages)
                if (m.text == "Save this recording?")
                    return true;
            QTest::qWait(20);
        }
        return false;
    }
    // Waits until `cameras` (camera 1, or both) have each recorded at least `frames` frames, or
    // the question came.
    void waitForFrames(long frames, int cameras = 1)
    {
        test::waitUntil([&] {
            for (int k = 0; k < cameras; ++k) {
                long a = 0, b = 0, recorded = 0, dropped = 0, ms = 0, f = 0;
                form->VideoCapX2[k]->GetCaptureStats(a, b, recorded, dropped, ms, f);
                if (recorded < frames)
                    return asked();
            }
            return true;
        });
    }
    bool asked() const
    {
        return std::any_of(hooks->messages.begin(), hooks->messages.end(),
                           [](const ServiceHooks::Message& m) { return m.text == "Save this recording?"; });
    }
    void setTimeLimit(int seconds) { form->RecordTimeLimit->setText(QString(" %1").arg(seconds)); }
};
} // namespace

TEST_F(LiveRecording, TimedRecordingsOfOneAndTwoCamerasMatchTheRateAndLimit)
{
    for (const bool dual : {false, true}) {
        SCOPED_TRACE(dual ? "two cameras" : "one camera");
        ASSERT_TRUE(onFreshCapturePanel(dual));
        form1& w = *form;
        setTimeLimit(3);
        hooks->messages.clear();
        hooks->messageAnswers = {vbNo};
        QElapsedTimer running;
        running.start();
        w.Direction->click();
        ASSERT_TRUE(w.VideoCapX2[0]->Capturing()) << w.VideoCapX2[0]->CaptureError().toStdString();
        EXPECT_EQ(w.VideoCapX2[1]->Capturing(), dual);

        // Live figures while it runs.
        const QRegularExpression live(R"(^(\d+) frames \((\d+) dropped\) - (\d+\.\d\d) sec\.$)");
        test::waitUntil([&] { return live.match(w.caplabel->text()).captured(1).toInt() >= 2 || asked(); });
        const QRegularExpressionMatch figures = live.match(w.caplabel->text());
        ASSERT_TRUE(figures.hasMatch()) << w.caplabel->text().toStdString();
        EXPECT_GE(figures.captured(1).toInt(), 2);
        EXPECT_GT(figures.captured(3).toDouble(), 0);

        ASSERT_TRUE(waitForQuestion());
        const qint64 askedAfter = running.elapsed();
        EXPECT_GE(askedAfter, 3000) << w.VideoCapX2[0]->CaptureError().toStdString() << " / "
                                    << w.VideoCapX2[1]->CaptureError().toStdString();
        EXPECT_EQ(w.SStab->Tab(), 2) << "a discarded recording stays on the capture panel";

        QStringList files{driveRoot() + "/capture.avi"};
        if (dual)
            files << driveRoot() + "/capture-CAM2.avi";
        for (const QString& file : files) {
            SCOPED_TRACE(file.toStdString());
            const test::VideoProbe probe = test::probeVideo(file);
            // The monitor's tick past the time limit ended it; how much of that time a busy machine
            // filled is capture_bench's figure.
            const double seconds = durationSeconds(file);
            EXPECT_GT(seconds, 0);
            EXPECT_LE(seconds, askedAfter / 1000.0 + 1 / 30.0);
            EXPECT_NEAR(probe.frames, 30 * seconds, 2);
            std::unique_ptr<VideoCapX> player(createVideoCapX());
            ASSERT_GE(player->OpenFile(file), 0);
            EXPECT_EQ(player->FrameCount(), probe.frames);
            EXPECT_NEAR(player->DurationMs(), seconds * 1000, 50);
        }
    }
}

TEST_F(LiveRecording, TheButtonAndTheKeyStopARecording)
{
    ASSERT_TRUE(onCapturePanel(false));
    form1& w = *form;
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"button", [&] { w.Direction->click(); }},
        {"Ctrl-R", [&] { QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier); }},
    };
    for (const auto& [way, stop] : ways) {
        SCOPED_TRACE(way);
        hooks->messages.clear();
        hooks->messageAnswers = {vbNo};
        QElapsedTimer running;
        running.start();
        w.Direction->click();
        ASSERT_TRUE(w.VideoCapX2[0]->Capturing()) << w.VideoCapX2[0]->CaptureError().toStdString();
        waitForFrames(10);
        ASSERT_FALSE(asked()) << "the recording ended by itself";
        stop();
        const qint64 stoppedAfter = running.elapsed();
        ASSERT_TRUE(waitForQuestion());
        EXPECT_FALSE(w.VideoCapX2[0]->Capturing());
        // The ten pictures the monitor counted before the stop are in the file.
        const QString file = driveRoot() + "/capture.avi";
        EXPECT_GE(test::probeVideo(file).frames, 10);
        EXPECT_LE(durationSeconds(file), stoppedAfter / 1000.0 + 1 / 30.0);
    }
}

TEST_F(LiveRecording, SavedRecordingMovesWithItsTagsAndOpensInThePlayers)
{
    ASSERT_TRUE(onCapturePanel(true));
    form1& w = *form;
    const QString student = driveRoot() + "/Students/Ann";
    QDir().mkpath(student);
    w.currentStudent = "Ann";
    w.currentStudentDir = student;
    w.tagmode->trigger();
    setTimeLimit(2);
    w.Direction->click();
    waitForFrames(2);
    w.settagcapture->click();

    const QString chosen = student + "/Ann swing.avi";
    hooks->messageAnswers = {vbYes};
    hooks->fileAnswers = {chosen};
    ASSERT_TRUE(waitForQuestion());
    ASSERT_EQ(hooks->dialogs.size(), 1);
    EXPECT_TRUE(QRegularExpression("/Ann\\d{6}-\\d{6}\\.avi$").match(hooks->dialogs[0].folder).hasMatch())
        << hooks->dialogs[0].folder.toStdString();
    EXPECT_FALSE(QFile::exists(driveRoot() + "/capture.avi"));
    EXPECT_FALSE(QFile::exists(driveRoot() + "/capture-CAM2.avi"));
    EXPECT_GT(test::probeVideo(chosen).frames, 0);
    EXPECT_GT(test::probeVideo(student + "/Ann swing-CAM2.avi").frames, 0);
    const std::optional<QList<TagRow>> tags = TagStore(student + "/Ann swing.mdb").readAll();
    ASSERT_TRUE(tags);
    ASSERT_EQ(tags->size(), 1);
    EXPECT_EQ(tags->at(0).clipNum, 1);

    // Video Analysis opens both recordings side by side.
    EXPECT_EQ(w.SStab->Tab(), 1);
    EXPECT_EQ(w.lastVideoFile, chosen);
    EXPECT_GT(w.VideoCapX1->FrameCount(), 0);
    EXPECT_TRUE(w.VideoCapX3->Visible());
    EXPECT_GT(w.VideoCapX3->FrameCount(), 0);
    EXPECT_EQ(w.loadtag->count(), 1);
}

// A coach records swing after swing with two cameras, saving each: the saved pair is shown side
// by side, and back on the capture panel the next Record records again with both cameras, on
// that panel, asking nothing about the comparison the save opened.
TEST_F(LiveRecording, EveryRecordOfTwoCamerasRecordsAfterASavedOne)
{
    ASSERT_TRUE(onCapturePanel(true));
    form1& w = *form;
    QStringList windowsShown;   // any window that opens modally is noted and closed
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            windowsShown << modal->windowTitle();
            modal->close();
        }
    });
    closer.start(50);
    for (int take = 1; take <= 3; ++take) {
        SCOPED_TRACE(take);
        if (w.SStab->Tab() != 2)
            w.Option1[2]->click();
        hooks->messages.clear();
        hooks->dialogs.clear();
        const QString chosen = driveRoot() + QString("/dual%1.avi").arg(take);
        hooks->messageAnswers = {vbYes};
        hooks->fileAnswers = {chosen};
        w.Direction->click();
        ASSERT_TRUE(w.VideoCapX2[0]->Capturing()) << w.VideoCapX2[0]->CaptureError().toStdString();
        ASSERT_TRUE(w.VideoCapX2[1]->Capturing()) << w.VideoCapX2[1]->CaptureError().toStdString();
        EXPECT_EQ(w.SStab->Tab(), 2);
        EXPECT_TRUE(windowsShown.isEmpty()) << windowsShown.join(", ").toStdString();
        EXPECT_TRUE(hooks->dialogs.isEmpty());
        waitForFrames(10);
        w.Direction->click();
        ASSERT_TRUE(test::waitUntil([&] { return asked() && w.lastVideoFile == chosen; }));
        EXPECT_EQ(test::saidBesideSound(*hooks), QStringList{"Save this recording?"});
        EXPECT_EQ(w.SStab->Tab(), 1);
        EXPECT_TRUE(w.VideoCapX3->Visible());
        EXPECT_GT(w.VideoCapX3->FrameCount(), 0);
        EXPECT_GT(test::probeVideo(driveRoot() + QString("/dual%1-CAM2.avi").arg(take)).frames, 0);
    }
}

// Each camera's file states the rate its camera delivers: the camcorder's 29.97 as NTSC's
// 30000/1001 beside a 30 fps camera, copied or composed with the drawings.
TEST_F(LiveRecording, ATwoCameraRecordingKeepsEachCamerasRate)
{
    const struct {
        const char* camera1;
        const char* camera2;
        bool drawingsEmbedded;
        const char* rate1;
        const char* rate2;
    } cases[] = {
        {"Test DV Camcorder", "Test Camera A", true, "30000/1001", "30/1"},
        {"Test Camera A", "Test DV Camcorder", false, "30/1", "30000/1001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.camera1);
        form.reset();
        test::clearSettings();
        form1& w = start();
        chooseCameras(c.camera1, c.camera2);
        w.DualCam->trigger();
        w.Option1[2]->click();
        ASSERT_EQ(cameraShown(0), c.camera1);
        ASSERT_EQ(cameraShown(1), c.camera2);
        if (c.drawingsEmbedded) {
            w.MagicMirrorMenu->trigger();
            w.RecLines->click();
        }
        hooks->messages.clear();
        hooks->messageAnswers = {vbNo};
        w.Direction->click();
        ASSERT_TRUE(w.VideoCapX2[1]->Capturing()) << w.VideoCapX2[1]->CaptureError().toStdString();
        waitForFrames(10, 2);
        w.Direction->click();
        ASSERT_TRUE(waitForQuestion());
        EXPECT_EQ(test::probeVideo(driveRoot() + "/capture.avi").rate, QString(c.rate1));
        EXPECT_EQ(test::probeVideo(driveRoot() + "/capture-CAM2.avi").rate, QString(c.rate2));
    }
}

// In Magic Mirror Mode the drawings stay through a recording: a saved recording that carries
// them opens in Video Analysis without them laid over it again; one recorded bare keeps them
// over the player.
TEST_F(LiveRecording, ASavedRecordingShowsItsDrawingOnce)
{
    // The pixels the player's overlay changes in the recorded picture.
    auto overlaid = [](const QImage& shown, const QImage& recorded) {
        int count = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                count += shown.pixel(x, y) != recorded.pixel(x, y) ? 1 : 0;
        return count;
    };
    for (const bool embedded : {true, false}) {
        SCOPED_TRACE(embedded ? "Embed Drawings" : "drawings not embedded");
        ASSERT_TRUE(onFreshCapturePanel(false));
        form1& w = *form;
        w.show();
        w.MagicMirrorMenu->trigger();
        VideoCapX* view = w.VideoCapX2[0];
        ASSERT_TRUE(test::waitUntil([&] { return !view->CurrentPicture().isNull() && !view->pictureRect().isEmpty(); }));
        const QRect shown = view->pictureRect();
        const QRect square(shown.left() + shown.width() / 4, shown.top() + shown.height() / 4, shown.width() / 2,
                           shown.height() / 2);
        w.SquareOpt->click();
        QTest::mousePress(view, Qt::LeftButton, {}, square.topLeft());
        QTest::mouseMove(view, square.center());
        QTest::mouseMove(view, square.bottomRight());
        QTest::mouseRelease(view, Qt::LeftButton, {}, square.bottomRight());
        if (embedded)
            w.RecLines->click();
        hooks->messages.clear();
        hooks->messageAnswers = {vbYes};
        hooks->fileAnswers = {driveRoot() + "/take.avi"};
        w.Direction->click();
        ASSERT_TRUE(w.VideoCapX2[0]->Capturing()) << w.VideoCapX2[0]->CaptureError().toStdString();
        waitForFrames(10);
        w.Direction->click();
        ASSERT_TRUE(test::waitUntil([&] { return w.SStab->Tab() == 1 && w.VideoCapX1->FrameCount() > 0; }));

        const QImage withOverlay = w.VideoCapX1->CurrentPicture();
        w.VideoCapX1->setProcessingMode(0);
        const QImage recorded = w.VideoCapX1->CurrentPicture();
        w.VideoCapX1->setProcessingMode(1);
        ASSERT_EQ(withOverlay.size(), recorded.size());
        EXPECT_EQ(overlaid(withOverlay, recorded) > 0, !embedded) << "the live drawing over the player";
        if (embedded) {
            const QPoint corner((square.left() - shown.left()) * recorded.width() / shown.width(),
                                (square.top() - shown.top()) * recorded.height() / shown.height());
            EXPECT_TRUE(test::greenNear(recorded, corner, 4)) << "the drawing in the recording";
        }
    }
}

// A file named like camera 2's stays what it was until camera 2 has completed a recording of its
// own: one camera never touches it, two cameras replace it when their recording is complete.
TEST_F(LiveRecording, CameraTwosFileIsReplacedOnlyByItsCompletedRecording)
{
    for (const bool dual : {false, true}) {
        SCOPED_TRACE(dual ? "two cameras" : "one camera");
        ASSERT_TRUE(onFreshCapturePanel(dual));
        form1& w = *form;
        const QString named = driveRoot() + "/swing.avi";
        const QString second = driveRoot() + "/swing-CAM2.avi";
        {
            QFile coachs(second);
            ASSERT_TRUE(coachs.open(QIODevice::WriteOnly));
            coachs.write("the coach's own video");
        }
        w.RecFilename->setText(named);
        hooks->messages.clear();
        hooks->messageAnswers = {vbNo};
        w.Direction->click();
        ASSERT_TRUE(w.VideoCapX2[0]->Capturing()) << w.VideoCapX2[0]->CaptureError().toStdString();
        waitForFrames(10);
        ASSERT_TRUE(QFile::exists(second)) << "gone while recording";
        w.Direction->click();
        ASSERT_TRUE(waitForQuestion());
        QFile after(second);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        if (dual)
            EXPECT_GT(test::probeVideo(second).frames, 0);
        else
            EXPECT_EQ(after.readAll(), "the coach's own video");
    }
}

// A recording the full disk cut short is kept beside the capture file under its own name; saving
// it moves that file, never the earlier recording under the capture name, and opens it.
TEST_F(LiveRecording, SavingARecordingTheDiskCutShortSavesWhatItKept)
{
    const struct { const char* box; bool earlierThere; } cases[] = {
        {"capture.avi", true},
        {"fresh.avi", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        ASSERT_TRUE(onFreshCapturePanel(false));
        form1& w = *form;
        const QString named = driveRoot() + "/" + c.box;
        QFile::remove(named);
        if (c.earlierThere) {
            QFile earlier(named);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("an earlier recording");
        }
        w.RecFilename->setText(named);
        const QString chosen = driveRoot() + "/kept " + c.box;
        hooks->messages.clear();
        hooks->messageAnswers = {};   // every box takes its first button: OK, and Yes to the save
        hooks->fileAnswers = {chosen};
        {
            const FileSizeLimit diskFull(4 * 1024 * 1024);   // room for a few of its frames
            w.Direction->click();
            ASSERT_TRUE(w.VideoCapX2[0]->Capturing()) << w.VideoCapX2[0]->CaptureError().toStdString();
            ASSERT_TRUE(waitForQuestion());
        }
        const QStringList said = test::saidBesideSound(*hooks);
        ASSERT_GE(said.size(), 2);
        EXPECT_TRUE(said[0].contains("-unfinished.avi")) << said[0].toStdString();

        EXPECT_GT(test::probeVideo(chosen).frames, 0);
        EXPECT_EQ(QDir(driveRoot()).entryList({"*unfinished*"}, QDir::Files), QStringList());
        QFile earlier(named);
        if (c.earlierThere) {
            ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
            EXPECT_EQ(earlier.readAll(), "an earlier recording");
        } else {
            EXPECT_FALSE(earlier.exists());
        }
        EXPECT_EQ(w.SStab->Tab(), 1);
        EXPECT_EQ(w.lastVideoFile, chosen);
        EXPECT_GT(w.VideoCapX1->FrameCount(), 0);
    }
}

// After a stop the caption tells the recording's final figures: its frames and dropped frames
// make up the file, whether the monitor ticked during it or not.
TEST_F(LiveRecording, TheCaptionShowsTheFiguresOfTheStoppedRecording)
{
    ASSERT_TRUE(onCapturePanel(false));
    form1& w = *form;
    const QRegularExpression figures(R"(^(\d+) frames \((\d+) dropped\) - (\d+\.\d\d) sec\.$)");
    for (const long frames : {40L, 1L}) {   // the second stops before the monitor's first tick
        SCOPED_TRACE(frames);
        hooks->messages.clear();
        hooks->messageAnswers = {vbNo};
        w.Direction->click();
        ASSERT_TRUE(w.VideoCapX2[0]->Capturing()) << w.VideoCapX2[0]->CaptureError().toStdString();
        waitForFrames(frames);
        w.Direction->click();
        ASSERT_TRUE(waitForQuestion());
        const QRegularExpressionMatch shown = figures.match(w.caplabel->text());
        ASSERT_TRUE(shown.hasMatch()) << w.caplabel->text().toStdString();
        EXPECT_EQ(shown.captured(1).toInt() + shown.captured(2).toInt(),
                  test::probeVideo(driveRoot() + "/capture.avi").frames)
            << w.caplabel->text().toStdString();
    }
}

// The coach types the time limit: whole seconds from 1 to 8005, with Return; anything else is
// refused with a message and the limit in force stays. The arrows go on from a typed limit.
TEST_F(LiveRecording, TheTimeLimitIsTypedAndTheArrowsGoOnFromIt)
{
    ASSERT_TRUE(onCapturePanel(false));
    form1& w = *form;
    auto type = [&](const QString& text) {
        w.RecordTimeLimit->setFocus();
        w.RecordTimeLimit->selectAll();
        QTest::keyClick(w.RecordTimeLimit, Qt::Key_Backspace);
        QTest::keyClicks(w.RecordTimeLimit, text);
        QTest::keyClick(w.RecordTimeLimit, Qt::Key_Return);
    };
    ASSERT_EQ(w.RecordTimeLimit->text(), " 7715");
    for (const char* refused : {"0", "8006", "12s", "2.5", "-3", ""}) {
        SCOPED_TRACE(refused);
        hooks->messages.clear();
        type(refused);
        ASSERT_EQ(hooks->messages.size(), 1);
        EXPECT_EQ(hooks->messages[0].text, "Type the time limit as a whole number of seconds from 1 to 8005.");
        EXPECT_EQ(w.RecordTimeLimit->text(), " 7715");
    }
    const struct { const char* typed; const char* shown; int bar; } accepted[] = {
        {"8005", " 8005", 0}, {"5", " 5", 8000}, {"1", " 1", 8004}, {" 30 ", " 30", 7975},
    };
    for (const auto& a : accepted) {
        SCOPED_TRACE(a.typed);
        hooks->messages.clear();
        type(a.typed);
        EXPECT_TRUE(hooks->messages.isEmpty());
        EXPECT_EQ(w.RecordTimeLimit->text(), a.shown);
        EXPECT_EQ(w.Rec_Hscroll1->value(), a.bar);
        EXPECT_EQ(readSetting("recordtime"), numberForm(a.bar));
    }
    // The up arrow lengthens the typed limit by its step.
    w.Rec_Hscroll1->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(w.RecordTimeLimit->text(), " 35");
}

// A limit typed while recording holds from its Return: a box emptied on the way to a new number
// ends nothing, and the typed limit ends the recording by itself.
TEST_F(LiveRecording, ATypedLimitEndsTheRecordingOnlyOnceItIsEntered)
{
    ASSERT_TRUE(onCapturePanel(false));
    form1& w = *form;
    hooks->messageAnswers = {vbNo};
    w.Direction->click();
    ASSERT_TRUE(w.VideoCapX2[0]->Capturing()) << w.VideoCapX2[0]->CaptureError().toStdString();
    w.RecordTimeLimit->setFocus();
    w.RecordTimeLimit->selectAll();
    QTest::keyClick(w.RecordTimeLimit, Qt::Key_Backspace);
    waitForFrames(45);   // past a few of the monitor's ticks
    ASSERT_FALSE(asked()) << "the recording ended while the limit was being typed";
    QTest::keyClicks(w.RecordTimeLimit, "2");
    QTest::keyClick(w.RecordTimeLimit, Qt::Key_Return);
    EXPECT_TRUE(waitForQuestion()) << "the typed limit did not end the recording";
}

// A limit edited in place after the arrows ends the recording: the arrow's 1 s made 3 s by
// retyping its digit, as the very text the box then shows.
TEST_F(LiveRecording, ARecordingStopsAtTheLimitTheBoxShows)
{
    ASSERT_TRUE(onCapturePanel(false));
    form1& w = *form;
    const test::TimeLimitHands hands(w);
    hands.typeOver("6");
    hands.enter();
    hands.downArrow();
    ASSERT_EQ(w.RecordTimeLimit->text(), " 1");
    hands.clickAfterDigits();
    hands.backspace();
    hands.type("3");
    hands.enter();
    ASSERT_EQ(w.RecordTimeLimit->text(), " 3");

    hooks->messages.clear();
    hooks->messageAnswers = {vbNo};
    w.Direction->click();
    ASSERT_TRUE(w.VideoCapX2[0]->Capturing()) << w.VideoCapX2[0]->CaptureError().toStdString();
    ASSERT_TRUE(waitForQuestion()) << "the recording did not end by itself";
    // The monitor ends it at a tick past the limit; the file holds that time but for the frames
    // still on their way from the camera. A tick a few milliseconds past the limit shows "3.00".
    const QRegularExpressionMatch figures = QRegularExpression(R"( - (\d+\.\d\d) sec\.$)").match(w.caplabel->text());
    ASSERT_TRUE(figures.hasMatch()) << w.caplabel->text().toStdString();
    EXPECT_GE(figures.captured(1).toDouble(), 3.0) << w.caplabel->text().toStdString();
    EXPECT_GT(durationSeconds(driveRoot() + "/capture.avi"), 2.0);
}

TEST_F(LiveRecording, ACancelledSaveLeavesThePanelAndTheCaptureFile)
{
    ASSERT_TRUE(onCapturePanel(false));
    form1& w = *form;
    setTimeLimit(2);
    hooks->messageAnswers = {vbYes};   // then the save dialog is cancelled
    w.Direction->click();
    ASSERT_TRUE(waitForQuestion());
    EXPECT_EQ(hooks->dialogs.size(), 1);
    EXPECT_EQ(w.SStab->Tab(), 2);
    EXPECT_TRUE(w.lastVideoFile.isEmpty());
    EXPECT_GT(test::probeVideo(driveRoot() + "/capture.avi").frames, 0);
}

// A save typed into a folder that does not exist says why and comes again; given up, both cameras'
// recordings and their tags keep names of their own, which the next recording leaves as they were.
TEST_F(LiveRecording, AGivenUpSaveOutlivesTheNextRecording)
{
    ASSERT_TRUE(onCapturePanel(true));
    form1& w = *form;
    w.tagmode->trigger();
    w.RecFilename->setText(driveRoot() + "/take.avi");
    int dialogsShown = 0;
    hooks->fileDialogDriver = [&](QFileDialog& dialog) {
        if (dialogsShown++ == 0)
            test::typeAndAccept(dialog, "Sub/take.avi");
        else
            dialog.reject();
    };
    const QString kept1 = driveRoot() + "/take-unsaved.avi", kept2 = driveRoot() + "/take-CAM2-unsaved.avi";
    const QString keptTags = driveRoot() + "/take-unsaved.mdb";
    hooks->messageAnswers = {vbYes};   // then every box takes its first button, OK
    w.Direction->click();
    waitForFrames(10, 2);
    w.settagcapture->click();
    w.Direction->click();
    ASSERT_TRUE(test::waitUntil([&] { return asked() && w.SStab->Tab() == 1; }));   // the save is over
    EXPECT_EQ(w.lastVideoFile, kept1);
    EXPECT_EQ(dialogsShown, 2);
    const QStringList said = test::saidBesideSound(*hooks);
    ASSERT_EQ(said.size(), 3);
    EXPECT_TRUE(said[1].contains("/Sub/take.avi\": ") && said[1].endsWith("No such file or directory."))
        << said[1].toStdString();
    EXPECT_TRUE(said[2].contains(kept1) && said[2].contains(kept2)) << said[2].toStdString();
    EXPECT_EQ(w.lastVideoFile3, kept2);
    const QByteArray first1 = test::fileBytes(kept1), first2 = test::fileBytes(kept2);
    // What the monitor counted before the stop.
    EXPECT_GE(test::probeVideo(kept1).frames, 10);
    EXPECT_GE(test::probeVideo(kept2).frames, 10);

    w.Option1[2]->click();
    w.RecFilename->setText(driveRoot() + "/take.avi");
    hooks->messages.clear();
    hooks->messageAnswers = {vbNo};
    w.Direction->click();
    ASSERT_TRUE(w.VideoCapX2[1]->Capturing()) << w.VideoCapX2[1]->CaptureError().toStdString();
    waitForFrames(30, 2);   // longer than the first, so that its files differ
    w.Direction->click();
    ASSERT_TRUE(waitForQuestion());
    EXPECT_TRUE(test::fileBytes(kept1) == first1) << "camera 1's kept recording changed";
    EXPECT_TRUE(test::fileBytes(kept2) == first2) << "camera 2's kept recording changed";
    EXPECT_GE(test::probeVideo(driveRoot() + "/take.avi").frames, 30);
    EXPECT_GE(test::probeVideo(driveRoot() + "/take-CAM2.avi").frames, 30);
    const std::optional<QList<TagRow>> tags = TagStore(keptTags).readAll();
    ASSERT_TRUE(tags);
    EXPECT_EQ(tags->size(), 1);
}

// Stopping two 1080p cameras completes their files on the window thread, one after the other:
// the busy pointer shows from before each file is complete until it is, whichever way the
// recording stops, and is gone afterwards.
TEST_F(LiveRecording, StoppingLargeRecordingsShowsTheBusyPointerUntilTheFilesAreComplete)
{
    auto fullHd = [](const QString& name) {
        return CameraDevice{name, CameraKind::Virtual, {},
                            {{{1920, 1080, "30", "rgb24"}, "testsrc=size=1920x1080:rate=30,realtime"}}, {"Test Pattern"}, {}};
    };
    setVirtualCamerasForTests(QList<CameraDevice>{fullHd("Large Camera 1"), fullHd("Large Camera 2")});
    const auto restoreCameras = qScopeGuard([] { setVirtualCamerasForTests(std::nullopt); });
    form1& w = start();
    chooseCameras("Large Camera 1", "Large Camera 2");
    w.DualCam->trigger();
    w.Option1[2]->click();
    ASSERT_TRUE(w.VideoCapX2[0]->Connected() && w.VideoCapX2[1]->Connected());
    ASSERT_EQ(cameraShown(0), "Large Camera 1");
    ASSERT_EQ(cameraShown(1), "Large Camera 2");
    const QStringList files = {driveRoot() + "/capture.avi", driveRoot() + "/capture-CAM2.avi"};

    struct Seen {
        bool busy, pointerBusy;
        QList<bool> filesComplete;
    };
    QList<Seen> seen;
    CameraView::setBusyPointerObserverForTests([&](bool busy) {
        const QCursor* pointer = QGuiApplication::overrideCursor();
        seen << Seen{busy, pointer && pointer->shape() == Qt::BusyCursor,
                     {QFile::exists(files[0]), QFile::exists(files[1])}};
    });
    const auto stopObserving = qScopeGuard([] { CameraView::setBusyPointerObserverForTests(nullptr); });
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"the toggle", [&] { w.Direction->click(); }},
        {"a panel switch", [&] { w.Option1[1]->click(); }},
    };
    for (const auto& [way, stop] : ways) {
        SCOPED_TRACE(way);
        if (w.SStab->Tab() != 2)
            w.Option1[2]->click();
        for (const QString& file : files)
            QFile::remove(file);
        hooks->messages.clear();
        hooks->messageAnswers = {vbNo};
        w.Direction->click();
        ASSERT_TRUE(w.VideoCapX2[0]->Capturing() && w.VideoCapX2[1]->Capturing())
            << w.VideoCapX2[0]->CaptureError().toStdString();
        waitForFrames(15);
        ASSERT_FALSE(asked()) << "the recording ended by itself";
        seen.clear();
        stop();
        ASSERT_TRUE(waitForQuestion());

        // Camera 1's file, then camera 2's: each is completed under the busy pointer.
        ASSERT_EQ(seen.size(), 4);
        const QList<bool> expectedBusy = {true, false, true, false};
        const QList<QList<bool>> expectedFiles = {{false, false}, {true, false}, {true, false}, {true, true}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(seen[i].busy, expectedBusy[i]) << i;
            EXPECT_EQ(seen[i].pointerBusy, expectedBusy[i]) << i;
            EXPECT_EQ(seen[i].filesComplete, expectedFiles[i]) << i;
        }
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_GT(test::probeVideo(files[1]).frames, 0);
    }
}

// A camera that falls behind the clock (a busy machine; here a source paced at half its rate)
// delivers fewer pictures than its stamps count. In Dual Camera Mode each file still holds the
// time its camera recorded, the places left empty repeating the picture before, and the time
// the caption shows is camera 1's file's.
TEST_F(LiveRecording, BothFilesHoldTheTimeRecordedWhenACameraFallsBehind)
{
    setVirtualCamerasForTests(QList<CameraDevice>{
        {"Test Camera A", CameraKind::Virtual, {}, {{{320, 240, "30", "rgb24"}, "testsrc=size=320x240:rate=30,realtime"}},
         {"Test Pattern"}, {}},
        {"Test Camera B", CameraKind::Virtual, {},
         {{{320, 240, "30", "yuv420p"}, "smptebars=size=320x240:rate=30,realtime=speed=0.5"}}, {"Colour Bars"}, {}},
    });
    const auto builtIn = qScopeGuard([] { setVirtualCamerasForTests(std::nullopt); });
    ASSERT_TRUE(onFreshCapturePanel(true));
    form1& w = *form;
    setTimeLimit(600);
    hooks->messages.clear();
    hooks->messageAnswers = {vbNo};
    w.Direction->click();
    ASSERT_TRUE(w.VideoCapX2[1]->Capturing()) << w.VideoCapX2[1]->CaptureError().toStdString();
    waitForFrames(30, 2);   // camera B is a second behind by then
    w.Direction->click();
    ASSERT_TRUE(waitForQuestion());

    const QRegularExpression caption(R"(^(\d+) frames \((\d+) dropped\) - (\d+\.\d\d) sec\.$)");
    const QRegularExpressionMatch shown = caption.match(w.caplabel->text());
    ASSERT_TRUE(shown.hasMatch()) << w.caplabel->text().toStdString();
    const QString files[] = {driveRoot() + "/capture.avi", driveRoot() + "/capture-CAM2.avi"};
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(files[c].toStdString());
        long a = 0, b = 0, frames = 0, dropped = 0, ms = 0, f = 0;
        w.VideoCapX2[c]->GetCaptureStats(a, b, frames, dropped, ms, f);
        const qint64 held = test::probeVideo(files[c]).frames;
        EXPECT_EQ(held, frames + dropped);
        EXPECT_NEAR(held, 30 * durationSeconds(files[c]), 1);
        EXPECT_NEAR(held, 30 * ms / 1000.0, 2) << "the file holds " << held / 30.0 << " s of the " << ms / 1000.0 << " s recorded";
        if (c == 0) {
            EXPECT_NEAR(held, 30 * shown.captured(3).toDouble(), 2) << w.caplabel->text().toStdString();
        }
    }
}

// Stopping a two-camera recording completes camera 1's file before camera 2's is, which takes a
// while (seconds on a busy machine); here camera 2 shows 30 more live pictures in between. Both
// files still end at the instant Record was pressed again: each holds the time from its own
// start to that instant, camera 2's started after camera 1's by the difference of their figures.
TEST_F(LiveRecording, BothFilesEndWhereTheRecordingWasStopped)
{
    ASSERT_TRUE(onFreshCapturePanel(true));
    form1& w = *form;
    auto statsOf = [&](int c) {
        long a = 0, b = 0, f = 0;
        CaptureStats stats;
        w.VideoCapX2[c]->GetCaptureStats(a, b, stats.frames, stats.dropped, stats.elapsedMs, f);
        return stats;
    };
    const auto* camera2 = dynamic_cast<const VideoCapXPlayer*>(w.VideoCapX2[1]);
    ASSERT_TRUE(camera2 && camera2->cameraView());
    int camera2PicturesMeanwhile = -1;   // live pictures once camera 1's file was complete
    const QObject counting;
    QObject::connect(camera2->cameraView(), &CameraView::pictureArrived, &counting, [&] {
        if (camera2PicturesMeanwhile >= 0)
            ++camera2PicturesMeanwhile;
    });
    CameraView::setBusyPointerObserverForTests([&](bool busy) {
        if (busy || camera2PicturesMeanwhile >= 0)
            return;
        camera2PicturesMeanwhile = 0;
        test::waitUntil([&] { return camera2PicturesMeanwhile >= 30; });
    });
    const auto stopObserving = qScopeGuard([] { CameraView::setBusyPointerObserverForTests(nullptr); });
    setTimeLimit(600);
    hooks->messages.clear();
    hooks->messageAnswers = {vbNo};
    w.Direction->click();
    ASSERT_TRUE(w.VideoCapX2[0]->Capturing() && w.VideoCapX2[1]->Capturing())
        << w.VideoCapX2[0]->CaptureError().toStdString() << " / " << w.VideoCapX2[1]->CaptureError().toStdString();
    waitForFrames(15, 2);
    const long camera1Ms = statsOf(0).elapsedMs;
    const long camera2LaterMs = camera1Ms - statsOf(1).elapsedMs;
    w.Direction->click();
    ASSERT_TRUE(waitForQuestion());
    ASSERT_GE(camera2PicturesMeanwhile, 30);

    const QString files[] = {driveRoot() + "/capture.avi", driveRoot() + "/capture-CAM2.avi"};
    const CaptureStats recorded[] = {statsOf(0), statsOf(1)};
    qint64 held[2] = {};
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(files[c].toStdString());
        held[c] = test::probeVideo(files[c]).frames;
        EXPECT_EQ(held[c], recorded[c].frames + recorded[c].dropped);
        EXPECT_NEAR(held[c], 30 * durationSeconds(files[c]), 1);
    }
    const std::string figures = QString("camera 1: %1 frames, %2 ms; camera 2: %3 frames, %4 ms, started %5 ms later")
                                    .arg(held[0]).arg(recorded[0].elapsedMs).arg(held[1]).arg(recorded[1].elapsedMs)
                                    .arg(camera2LaterMs).toStdString();
    // Camera 2's file would hold the 30 pictures shown meanwhile (a second) too; the two figures
    // read one after the other may lie apart by however long a busy machine held the test between
    // the reads, so half of that is allowed.
    EXPECT_NEAR(recorded[1].elapsedMs, recorded[0].elapsedMs - camera2LaterMs, 500) << figures;
    EXPECT_NEAR(held[1], held[0] - 30 * camera2LaterMs / 1000.0, 15) << figures;
}
