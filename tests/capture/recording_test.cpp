// Recording on the capture panel with scripted camera views: the start and the files it
// writes, the monitor and the ways a recording stops, saving or discarding the recording, and
// the DV tape buttons.
#include "app/formfixture.h"
#include "support/waiting.h"
#include "app/panelholder.h"
#include "app/pictureform.h"
#include "app/settings.h"
#include "capture/recordinglogic.h"
#include "sports/tagstore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace kestrova;

namespace {

QString contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

class Recording : public test::FormWithVideo {
protected:
    void SetUp() override
    {
        FormWithVideo::SetUp();
        FakeVideoCapX::CameraScript script = test::oneCamera();
        script.videoDevices = {"Cam A", "Cam B"};
        test::cameraScript() = script;
        QFile::remove(tempTags());
    }
    static QString tempTags() { return nativePath("c:\\tag1.mdb"); }

    // Video Analysis with a video open, then the capture panel.
    form1& onCapturePanel(bool dual = false)
    {
        startWithVideo();
        if (dual) {
            form->DualCam->trigger();
            writeSetting("camera2Index", "1");
        }
        form->Option1[2]->click();
        EXPECT_EQ(form->SStab->Tab(), 2);
        return *form;
    }
    // Stops the running recording with the toggle and lets its capture-end event arrive.
    void stopAndFinish()
    {
        form->Direction->click();
        QTest::qWait(0);
    }
    bool pauseShows(const QIcon& picture) { return samePicture(form->Pause->icon(), picture); }
    QStringList tapeCommands(int c)
    {
        QStringList commands;
        for (const QString& call : camera(c).calls)
            if (call.startsWith("TapeCommand"))
                commands << call;
        return commands;
    }
};

} // namespace

TEST(RecordingRules, CaptureFilesKeepTheBoxFolderAndBaseAndNeverTheFileSystemRoot)
{
    const QString r = driveRoot();
    const struct { QString box, camera1, camera2; } cases[] = {
        {"/v/take.avi", "/v/take.avi", "/v/take-CAM2.avi"},
        {"/v/take.wmv", "/v/take.avi", "/v/take-CAM2.avi"},
        {"/v/my take.v2.mov", "/v/my take.v2.avi", "/v/my take.v2-CAM2.avi"},
        {"", r + "/capture.avi", r + "/capture-CAM2.avi"},
        {"  ", r + "/capture.avi", r + "/capture-CAM2.avi"},
        {"take.avi", r + "/take.avi", r + "/take-CAM2.avi"},
    };
    for (const auto& c : cases) {
        const CaptureFiles files = captureFiles(c.box);
        EXPECT_EQ(files.camera1, c.camera1) << c.box.toStdString();
        EXPECT_EQ(files.camera2, c.camera2) << c.box.toStdString();
    }
}

TEST(RecordingRules, MonitorFiguresAndSavedNames)
{
    EXPECT_EQ(captureStatsCaption(150, 2, 5010), "150 frames (2 dropped) - 5.01 sec.");
    EXPECT_EQ(captureStatsCaption(0, 0, 499), "0 frames (0 dropped) - 0.50 sec.");

    // The gap follows camera 1's lead once both cameras passed 60 frames and never shrinks.
    const struct { long gap, f1, f2, next; } gaps[] = {
        {0, 70, 60, 0}, {0, 61, 59, 0}, {0, 75, 61, 14}, {14, 80, 70, 14}, {14, 90, 61, 29}, {5, 61, 70, 5},
    };
    for (const auto& g : gaps)
        EXPECT_EQ(nextDualGap(g.gap, g.f1, g.f2), g.next) << g.gap << " " << g.f1 << " " << g.f2;
    EXPECT_FALSE(pastTimeLimit(5, 5000));
    EXPECT_TRUE(pastTimeLimit(5, 5001));

    EXPECT_EQ(savedExtension("/v/capture.avi"), ".avi");
    EXPECT_EQ(savedExtension("/v/capture.AVI"), ".wmv");
    EXPECT_EQ(proposedSaveName("Ann", QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)), ".avi"), "Ann030726-140509.avi");
    EXPECT_EQ(savedCamera2Name("/s/Ann swing.mov", ".avi"), "/s/Ann swing-CAM2.avi");
}

TEST_F(Recording, StartRecordsBothCamerasBesideTheNamedFileWithoutDeletingIt)
{
    form1& w = onCapturePanel(true);
    const QString named = driveRoot() + "/lesson.wmv";
    writeFile(named, "the coach's own video");
    writeFile(driveRoot() + "/lesson-CAM2.avi", "an earlier recording");
    w.RecFilename->setText(named);
    w.tagmode->setChecked(false);
    w.Direction->click();

    ASSERT_TRUE(camera(0).Capturing());
    ASSERT_TRUE(camera(1).Capturing());
    EXPECT_EQ(camera(0).OutputFileName(), driveRoot() + "/lesson.avi");
    EXPECT_EQ(camera(1).OutputFileName(), driveRoot() + "/lesson-CAM2.avi");
    EXPECT_EQ(contents(named), "the coach's own video");
    EXPECT_EQ(contents(driveRoot() + "/lesson-CAM2.avi"), "recorded by VideoCapX2(1)");
    EXPECT_TRUE(w.RecTimer->isActive());
    EXPECT_EQ(w.RecTimer->interval(), 500);
    EXPECT_TRUE(pauseShows(w.pictureForm()->abortLibraryImage));
    EXPECT_FALSE(w.tagmode->isEnabled());
    EXPECT_FALSE(w.SStab->TabEnabled(0));
    EXPECT_EQ(tapeCommands(0).last(), "TapeCommand(1)");
    EXPECT_EQ(tapeCommands(1).last(), "TapeCommand(1)");
    // Leaving the box while it runs does not rename what the recording's end will save.
    w.RecFilename_Validate();
    EXPECT_EQ(camera(0).OutputFileName(), driveRoot() + "/lesson.avi");

    // Pressing again stops both; the capture-end event of camera 1 asks once.
    hooks->messageAnswers = {vbNo};
    stopAndFinish();
    EXPECT_FALSE(camera(0).Capturing());
    EXPECT_FALSE(camera(1).Capturing());
    EXPECT_FALSE(w.RecTimer->isActive());
    EXPECT_TRUE(pauseShows(w.pictureForm()->PlayImage));
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages[0].text, "Save this recording?");
    EXPECT_EQ(hooks->messages[0].style, vbYesNo | vbQuestion);
    EXPECT_TRUE(w.tagmode->isEnabled());
    EXPECT_EQ(w.SStab->Tab(), 2);
    EXPECT_TRUE(QFile::exists(driveRoot() + "/lesson.avi")) << "a discarded recording stays under the capture name";
}

// The box may name an earlier recording or the coach's own video: a start that fails leaves it
// as it was, and says why.
TEST_F(Recording, AStartThatFailsSaysWhyAndLeavesTheNamedFile)
{
    form1& w = onCapturePanel();
    const QString named = driveRoot() + "/lesson.avi";
    writeFile(named, "the coach's own video");
    w.RecFilename->setText(named);
    camera(0).failStart = true;
    camera(0).captureError = "cannot create the file: Permission denied";
    hooks->messages.clear();
    w.Direction->click();
    EXPECT_FALSE(camera(0).Capturing());
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages[0].text, "Camera 1 could not start recording: cannot create the file: Permission denied");
    EXPECT_EQ(contents(named), "the coach's own video");
}

// Choosing the capture file, or saving over an existing name (the move asks), asks nothing more.
TEST_F(Recording, TheCaptureAndSaveDialogsDoNotAskToReplace)
{
    form1& w = onCapturePanel();
    QList<bool> confirming;
    hooks->fileDialogDriver = [&](QFileDialog& dialog) {
        confirming << !dialog.testOption(QFileDialog::DontConfirmOverwrite);
        dialog.reject();
    };
    w.RecFilename_Click();
    w.RecordButton_Click();
    hooks->messageAnswers = {vbYes};
    stopAndFinish();
    EXPECT_EQ(confirming, QList<bool>({false, false}));
}

TEST_F(Recording, AnEmptyCaptureNameRecordsToTheDefaultCaptureFile)
{
    form1& w = onCapturePanel();
    w.RecFilename->clear();
    w.Direction->click();   // the dialog offered for the name is cancelled
    ASSERT_EQ(hooks->dialogs.size(), 1);
    EXPECT_EQ(hooks->dialogs[0].kind, "save");
    EXPECT_EQ(hooks->dialogs[0].folder, driveRoot() + "/video.avi");
    EXPECT_TRUE(w.RecFilename->text().isEmpty());
    ASSERT_TRUE(camera(0).Capturing());
    EXPECT_EQ(camera(0).OutputFileName(), driveRoot() + "/capture.avi");
    EXPECT_TRUE(QFile::exists(driveRoot() + "/capture.avi"));
}

TEST_F(Recording, EachCameraStartsRawOnlyWithoutCodecSizeOrEmbeddedDrawings)
{
    const struct { int size; bool embed, mirror; long codec; const char* box; const char* start; long mode; } cases[] = {
        {0, false, false, -1, "/c/a.avi", "StartCaptureRaw", 0},
        {0, false, false, -1, "/c/a.wmv", "StartCaptureRaw", 0},  // camera 1 writes ".avi" all the same
        {0, false, false, 0, "/c/a.avi", "StartCapture", -1},
        {1, false, false, -1, "/c/a.avi", "StartCapture", 1},
        {0, true, true, -1, "/c/a.avi", "StartCapture", 1},
        {0, true, false, -1, "/c/a.avi", "StartCaptureRaw", 0},
    };
    form1& w = onCapturePanel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box + std::string(" ") + c.start);
        w.sizeIndex[0] = c.size;
        w.RecLines->setChecked(c.embed);
        w.MagicMirrorMenu->setChecked(c.mirror);
        camera(0).setVideoCompressorIndex(c.codec);
        w.RecFilename->setText(c.box);
        camera(0).failStart = true;          // the start table is what counts here
        camera(0).calls.clear();
        w.RecordButton_Click();
        const QStringList& calls = camera(0).calls;
        const qsizetype started = calls.indexOf(QRegularExpression(QString(c.start) + "\\(.*"));
        ASSERT_GE(started, 0) << calls.join(", ").toStdString();
        const qsizetype modeSet = calls.lastIndexOf(QRegularExpression("ProcessingMode.*"), started);
        const qsizetype outputSet = calls.lastIndexOf(QRegularExpression("TimeLimitFlag.*"), started);
        if (c.mode < 0)
            EXPECT_LT(modeSet, outputSet) << "no mode set for the start";
        else
            EXPECT_EQ(calls[modeSet], QString("ProcessingMode(%1)").arg(c.mode));
    }
}

TEST_F(Recording, TheMonitorShowsLiveFiguresAndStopsPastTheLimit)
{
    form1& w = onCapturePanel(true);
    w.Rec_Hscroll1->setValue(8000);   // 5 seconds
    w.Direction->click();
    ASSERT_TRUE(camera(1).Capturing());

    const struct { long f1, d1, f2, d2, ms; const char* caption; long gap; bool running; } ticks[] = {
        {15, 0, 15, 0, 500, "15 frames (0 dropped) - 0.50 sec.", 0, true},
        {75, 1, 61, 1, 2500, "75 frames (2 dropped) - 2.50 sec.", 14, true},
        {90, 0, 80, 0, 3000, "90 frames (2 dropped) - 3.00 sec.", 14, true},  // 0 keeps the last count
        {150, 0, 160, 3, 5000, "150 frames (3 dropped) - 5.00 sec.", 14, true}, // at the limit, not past it
        {151, 0, 161, 3, 5010, "151 frames (3 dropped) - 5.01 sec.", 14, false},
    };
    hooks->messageAnswers = {vbNo};
    for (const auto& t : ticks) {
        camera(0).setCaptureState(true, t.f1, t.d1, t.ms);
        camera(1).setCaptureState(true, t.f2, t.d2, t.ms);
        w.RecTimer_Timer();
        EXPECT_EQ(w.caplabel->text(), t.caption);
        EXPECT_EQ(w.dualGap, t.gap) << t.caption;
        EXPECT_EQ(camera(0).Capturing(), t.running) << t.caption;
    }
    EXPECT_FALSE(camera(1).Capturing());
    EXPECT_FALSE(w.RecTimer->isActive());

    // The live timer drives the same monitor.
    QTest::qWait(0);
    w.Direction->click();
    camera(0).setCaptureState(true, 42, 0, 1400);
    EXPECT_TRUE(test::waitUntil([&] { return w.caplabel->text() == "42 frames (0 dropped) - 1.40 sec."; }))
        << w.caplabel->text().toStdString();
}

TEST_F(Recording, EveryWayOfStoppingEndsInTheSaveQuestion)
{
    form1& w = onCapturePanel();
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Ctrl-R", [&] { QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier); }},
        {"double click", [&] { emit camera(0).DoubleClick(); }},
        {"Play/Stop", [&] { w.Pause->click(); }},
        {"Embed Drawings", [&] { w.RecLines->setEnabled(true); w.RecLines->click(); }},
        {"leaving the panel", [&] { w.Option1[1]->click(); }},
        {"the source ends", [&] { camera(0).endCapture(); }},
    };
    for (const auto& [way, stop] : ways) {
        SCOPED_TRACE(way);
        if (w.SStab->Tab() != 2)
            w.Option1[2]->click();
        w.RecordButton_Click();
        ASSERT_TRUE(camera(0).Capturing());
        hooks->messages.clear();
        hooks->messageAnswers = {vbNo};
        stop();
        QTest::qWait(0);
        EXPECT_FALSE(camera(0).Capturing());
        ASSERT_EQ(hooks->messages.size(), 1);
        EXPECT_EQ(hooks->messages[0].text, "Save this recording?");
    }

    // A recording cut short says why before the save question.
    w.Option1[2]->click();
    w.RecordButton_Click();
    camera(0).setCaptureState(true, 30, 0, 1000);
    camera(0).captureError = "cannot write the file: No space left on device";
    hooks->messages.clear();
    hooks->messageAnswers = {vbOK, vbNo};
    camera(0).endCapture();
    QTest::qWait(0);
    ASSERT_EQ(hooks->messages.size(), 2);
    EXPECT_TRUE(hooks->messages[0].text.contains("No space left on device"));
    EXPECT_EQ(hooks->messages[1].text, "Save this recording?");
    camera(0).captureError.clear();

    // One whose sound input stopped went on to the end: the coach learns that the sound is short.
    w.Option1[2]->click();
    w.RecordButton_Click();
    camera(0).setCaptureState(true, 30, 0, 1000);
    camera(0).captureSoundFailure = "the sound ended";
    hooks->messages.clear();
    hooks->messageAnswers = {vbOK, vbNo};
    camera(0).endCapture();
    test::waitUntil([&] { return hooks->messages.size() >= 2; });
    ASSERT_EQ(hooks->messages.size(), 2);
    EXPECT_TRUE(hooks->messages[0].text.contains("the sound ended"));
    EXPECT_EQ(hooks->messages[1].text, "Save this recording?");
    camera(0).captureSoundFailure.clear();

    // One that ended before its first frame says so and offers nothing to save.
    w.Option1[2]->click();
    w.RecordButton_Click();
    camera(0).captureError = "no pictures were recorded";
    hooks->messages.clear();
    camera(0).endCapture();
    test::waitUntil([&] { return !hooks->messages.isEmpty(); });
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages[0].text, "Nothing was recorded: no pictures were recorded");
    EXPECT_TRUE(w.tagmode->isEnabled());
    camera(0).captureError.clear();

    // A capture that ended by itself is found by the monitor, which beeps and resets.
    w.Option1[2]->click();
    w.RecordButton_Click();
    camera(0).setCaptureState(false, 10, 0, 300);
    const int beeps = hooks->beeps;
    w.RecTimer_Timer();
    EXPECT_EQ(hooks->beeps, beeps + 1);
    EXPECT_FALSE(w.RecTimer->isActive());
}

TEST_F(Recording, SaveMovesBothFilesAndTheTagsAndOpensTheRecording)
{
    form1& w = onCapturePanel(true);
    const QString student = driveRoot() + "/Students/Ann";
    QDir().mkpath(student);
    w.currentStudent = "Ann";
    w.currentStudentDir = student;
    w.tagmode->trigger();
    ASSERT_TRUE(w.tagmode->isChecked());
    const QString capture = w.RecFilename->text();
    w.Direction->click();
    camera(0).setCaptureState(true, 30, 0, 1000);
    w.settagcapture->click();   // one tag while recording

    const QString chosen = student + "/Ann's \"first\" swing.avi";
    hooks->messageAnswers = {vbYes};
    hooks->fileAnswers = {chosen};
    stopAndFinish();

    ASSERT_EQ(hooks->dialogs.size(), 1);
    const QString proposed = hooks->dialogs[0].folder;
    EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(student) + "/Ann\\d{6}-\\d{6}\\.avi$")
                    .match(proposed).hasMatch())
        << proposed.toStdString();
    EXPECT_EQ(hooks->dialogs[0].filter, "AVI files (*.avi)|*.avi");
    EXPECT_EQ(contents(chosen), "recorded by VideoCapX2(0)");
    EXPECT_EQ(contents(student + "/Ann's \"first\" swing-CAM2.avi"), "recorded by VideoCapX2(1)");
    EXPECT_FALSE(QFile::exists(driveRoot() + "/capture.avi"));
    EXPECT_EQ(w.tagfile, student + "/Ann's \"first\" swing.mdb");
    EXPECT_EQ(TagStore(w.tagfile).readAll(), (QList<TagRow>{{1, 30, 1000}}));
    EXPECT_FALSE(QFile::exists(tempTags()));
    EXPECT_EQ(w.RecFilename->text(), capture);
    EXPECT_EQ(w.CommonDialog1.InitDir, student);

    // The players take the recording over on Video Analysis.
    EXPECT_EQ(w.SStab->Tab(), 1);
    EXPECT_EQ(w.lastVideoFile, chosen);
    EXPECT_EQ(w.lastVideoFile3, student + "/Ann's \"first\" swing-CAM2.avi");
    EXPECT_EQ(left().fileName(), chosen);
    EXPECT_EQ(right().fileName(), w.lastVideoFile3);
    EXPECT_EQ(w.loadtag->count(), 1);
    EXPECT_TRUE(w.tagmode->isEnabled());
}

// Camera 2 could not start: its file name holds a file of the coach's, which the save leaves
// where it is instead of taking it for this recording's. Camera 1's recording then shows alone,
// and nothing more is said of camera 2's, which holds nothing to name.
TEST_F(Recording, SaveMovesOnlyTheFilesThisRecordingWrote)
{
    form1& w = onCapturePanel(true);
    const QString second = driveRoot() + "/lesson-CAM2.avi";
    writeFile(second, "the coach's own video");
    w.RecFilename->setText(driveRoot() + "/lesson.avi");
    camera(1).failStart = true;
    hooks->messageAnswers = {vbOK};   // camera 2's start failure
    w.Direction->click();
    ASSERT_TRUE(camera(0).Capturing());
    const QString chosen = driveRoot() + "/swing.avi";
    hooks->messageAnswers = {vbYes};
    hooks->fileAnswers = {chosen};
    stopAndFinish();

    EXPECT_EQ(contents(chosen), "recorded by VideoCapX2(0)");
    EXPECT_EQ(contents(second), "the coach's own video");
    EXPECT_FALSE(QFile::exists(driveRoot() + "/swing-CAM2.avi"));
    EXPECT_NE(w.lastVideoFile3, second);
    EXPECT_EQ(w.lastVideoFile, chosen);
    EXPECT_FALSE(w.VideoCapX3->Visible());
    for (const auto& message : hooks->messages)
        EXPECT_FALSE(message.text.endsWith(":\n")) << "a message naming no file: " << message.text.toStdString();
}

TEST_F(Recording, ACancelledSaveKeepsNothingAndOpensNothing)
{
    form1& w = onCapturePanel();
    const QString previous = w.lastVideoFile;
    w.tagmode->trigger();
    w.Direction->click();
    camera(0).setCaptureState(true, 30, 0, 1000);
    w.settagcapture->click();
    hooks->messageAnswers = {vbYes};
    stopAndFinish();   // the save dialog is cancelled

    EXPECT_EQ(w.SStab->Tab(), 2);
    EXPECT_EQ(w.lastVideoFile, previous);
    EXPECT_TRUE(left().fileName().isEmpty()) << "the previous video is not reopened";
    EXPECT_EQ(TagStore(tempTags()).readAll(), QList<TagRow>{}) << "the recording's tags are dropped";
    EXPECT_EQ(w.LabelGen[0]->text(), " ");
}

// A save into a folder that does not exist says why and comes again with the name that failed;
// the next name saves the recording and its tags as a first save would.
TEST_F(Recording, AFailedSaveSaysWhyAndIsOfferedAgain)
{
    form1& w = onCapturePanel();
    w.tagmode->trigger();
    w.Direction->click();
    camera(0).setCaptureState(true, 30, 0, 1000);
    w.settagcapture->click();
    const QString capture = driveRoot() + "/capture.avi";
    const QString failing = driveRoot() + "/Sub/drill.avi";
    const QString chosen = driveRoot() + "/drill.avi";
    hooks->messageAnswers = {vbYes, vbOK};
    hooks->fileAnswers = {failing, chosen};
    stopAndFinish();

    ASSERT_EQ(hooks->messages.size(), 2);
    EXPECT_EQ(hooks->messages[1].text, "Cannot move \"" + capture + "\" to \"" + failing
                                           + "\": cannot create a file in " + driveRoot()
                                           + "/Sub: No such file or directory.");
    ASSERT_EQ(hooks->dialogs.size(), 2);
    EXPECT_EQ(hooks->dialogs[1].folder, failing);
    EXPECT_EQ(contents(chosen), "recorded by VideoCapX2(0)");
    EXPECT_FALSE(QFile::exists(capture));
    EXPECT_EQ(TagStore(driveRoot() + "/drill.mdb").readAll(), (QList<TagRow>{{1, 30, 1000}}));
    EXPECT_EQ(w.lastVideoFile, chosen);
    EXPECT_EQ(w.SStab->Tab(), 1);
    EXPECT_EQ(left().fileName(), chosen);
}

// A coach who gives up a save that failed still has the recording, both cameras' files and its
// tags, under names of their own that no later recording takes; what one camera's move already
// saved stays saved.
TEST_F(Recording, AGivenUpSaveKeepsTheRecordingFromTheNextOne)
{
    form1& w = onCapturePanel(true);
    w.tagmode->trigger();
    const QString r = driveRoot();
    const auto record = [&] {
        if (w.SStab->Tab() != 2)
            w.Option1[2]->click();
        w.RecFilename->setText(r + "/giveup.avi");
        hooks->messages.clear();
        w.Direction->click();
        camera(0).setCaptureState(true, 30, 0, 1000);
        w.settagcapture->click();
    };

    record();
    hooks->messageAnswers = {vbYes, vbOK, vbOK};
    hooks->fileAnswers = {r + "/Sub/serve.avi"};   // then the save offered again is cancelled
    stopAndFinish();
    const QString kept1 = r + "/giveup-unsaved.avi", kept2 = r + "/giveup-CAM2-unsaved.avi";
    EXPECT_EQ(contents(kept1), "recorded by VideoCapX2(0)");
    EXPECT_EQ(contents(kept2), "recorded by VideoCapX2(1)");
    EXPECT_EQ(TagStore(r + "/giveup-unsaved.mdb").readAll(), (QList<TagRow>{{1, 30, 1000}}));
    ASSERT_EQ(hooks->messages.size(), 3);
    EXPECT_TRUE(hooks->messages[1].text.contains("No such file or directory")) << hooks->messages[1].text.toStdString();
    EXPECT_EQ(hooks->messages[2].text,
              "The recording was not saved. It is kept as \"" + kept1 + "\" and \"" + kept2 + "\".");
    EXPECT_EQ(w.lastVideoFile, kept1);
    EXPECT_EQ(w.lastVideoFile3, kept2);
    EXPECT_EQ(w.SStab->Tab(), 1);
    EXPECT_EQ(left().fileName(), kept1);
    writeFile(kept1, "take 1");
    writeFile(kept2, "take 1, camera 2");

    // The next recording: camera 1 saves, camera 2's name holds a file the coach will not have
    // replaced, and the save offered again is given up.
    record();
    const QString coachs = r + "/serve-CAM2.avi";
    writeFile(coachs, "the coach's own video");
    hooks->messageAnswers = {vbYes, vbNo, vbOK, vbOK};
    hooks->fileAnswers = {r + "/serve.avi"};
    stopAndFinish();
    const QString kept2Again = r + "/giveup-CAM2-unsaved-2.avi";
    EXPECT_EQ(contents(kept1), "take 1");
    EXPECT_EQ(contents(kept2), "take 1, camera 2");
    EXPECT_EQ(TagStore(r + "/giveup-unsaved.mdb").readAll(), (QList<TagRow>{{1, 30, 1000}}));
    EXPECT_EQ(contents(r + "/serve.avi"), "recorded by VideoCapX2(0)");
    EXPECT_EQ(contents(kept2Again), "recorded by VideoCapX2(1)");
    EXPECT_EQ(contents(coachs), "the coach's own video");
    EXPECT_EQ(TagStore(r + "/serve.mdb").readAll(), (QList<TagRow>{{1, 30, 1000}}));
    ASSERT_EQ(hooks->messages.size(), 4);
    EXPECT_EQ(hooks->messages[3].text, "Camera 1's recording was saved as \"" + r
                                           + "/serve.avi\". Camera 2's recording was not saved. It is kept as \""
                                           + kept2Again + "\".");
}

// The kept files of one recording take one number, whichever names earlier ones took.
TEST_F(Recording, AGivenUpRecordingsFilesKeepNamesThatPair)
{
    onCapturePanel(true);
    const QString r = driveRoot();
    writeFile(r + "/capture-unsaved.avi", "the coach's own video");
    form->Direction->click();
    hooks->messageAnswers = {vbYes, vbOK, vbOK};
    hooks->fileAnswers = {r + "/Sub/serve.avi"};   // then the save offered again is cancelled
    stopAndFinish();
    const QString kept1 = r + "/capture-unsaved-2.avi", kept2 = r + "/capture-CAM2-unsaved-2.avi";
    EXPECT_EQ(contents(r + "/capture-unsaved.avi"), "the coach's own video");
    EXPECT_EQ(contents(kept1), "recorded by VideoCapX2(0)");
    EXPECT_EQ(contents(kept2), "recorded by VideoCapX2(1)");
    ASSERT_EQ(hooks->messages.size(), 3);
    EXPECT_EQ(hooks->messages[2].text,
              "The recording was not saved. It is kept as \"" + kept1 + "\" and \"" + kept2 + "\".");
}

// A folder at the chosen name, or at camera 2's name beside it, would take the file into it: the
// save is refused before anything moves and offered again.
TEST_F(Recording, AFolderAtASavedNameIsRefusedBeforeAnythingMoves)
{
    form1& w = onCapturePanel(true);
    const QString saved = driveRoot() + "/Saved";
    const struct { QString chosen, folder, why, retry; } cases[] = {
        {saved + "/dual.avi", saved + "/dual-CAM2.avi",
         "camera 2's recording goes to \"" + saved + "/dual-CAM2.avi\", which is a folder", saved + "/first.avi"},
        {saved + "/clip.avi", saved + "/clip.avi", "it is a folder", saved + "/second.avi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        ASSERT_TRUE(QDir().mkpath(c.folder));
        if (w.SStab->Tab() != 2)
            w.Option1[2]->click();
        hooks->messages.clear();
        hooks->dialogs.clear();
        w.Direction->click();
        hooks->messageAnswers = {vbYes, vbOK};
        hooks->fileAnswers = {c.chosen, c.retry};
        stopAndFinish();
        ASSERT_EQ(hooks->messages.size(), 2);
        EXPECT_EQ(hooks->messages[1].text,
                  "Cannot save the recording as \"" + c.chosen + "\": " + c.why + ": give the recording another name.");
        ASSERT_EQ(hooks->dialogs.size(), 2);
        EXPECT_EQ(hooks->dialogs[1].folder, c.chosen);
        EXPECT_EQ(QDir(c.folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        const QString retry2 = savedCamera2Name(c.retry, ".avi");
        EXPECT_EQ(contents(c.retry), "recorded by VideoCapX2(0)");
        EXPECT_EQ(contents(retry2), "recorded by VideoCapX2(1)");
        EXPECT_EQ(w.lastVideoFile3, retry2);
    }
}

TEST_F(Recording, OnlyCameraOneAsksAndTheAutomationModesKeepTheFilesWithoutAsking)
{
    form1& w = onCapturePanel(true);
    w.Direction->click();
    hooks->messageAnswers = {vbNo};
    camera(1).endCapture();
    QTest::qWait(0);
    EXPECT_FALSE(camera(0).Capturing()) << "the reset stops camera 1 as well";
    QTest::qWait(0);
    EXPECT_EQ(hooks->messages.size(), 1) << "only camera 1's end asks";
    hooks->messages.clear();

    w.AutoRecord->setChecked(true);
    w.RecordButton_Click();
    stopAndFinish();
    EXPECT_TRUE(hooks->messages.isEmpty());
    EXPECT_EQ(w.lastVideoFile, driveRoot() + "/capture.avi");
    EXPECT_EQ(w.lastVideoFile3, driveRoot() + "/capture-CAM2.avi");
    EXPECT_EQ(w.SStab->Tab(), 2);
}

TEST_F(Recording, PlayStopDrivesTheTapeByItsState)
{
    form1& w = onCapturePanel();
    // The toggle reads the state, the reset reads it again and parks, then play may follow.
    const struct { long state; QList<int> sent; bool plays; } cases[] = {
        {2, {0, 0, 2, 1, 3, 1}, true},
        {3, {0, 0, 1}, true},
        {1, {0, 0, 3}, false},
        {5, {0, 0, 2, 1, 3}, false},
        {11, {0, 0, 2, 1, 3}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        camera(0).tapeState = c.state;
        camera(0).calls.clear();
        w.Pause->click();
        QStringList sent;
        for (int code : c.sent)
            sent << QString("TapeCommand(%1)").arg(code);
        EXPECT_EQ(tapeCommands(0), sent);
        EXPECT_EQ(pauseShows(w.pictureForm()->StopImage), c.plays);
        EXPECT_EQ(pauseShows(w.pictureForm()->PlayImage), !c.plays);
        EXPECT_EQ(w.Current, c.state);
    }

    // Without a DV device the button says so, unless a winding command is to be stopped.
    camera(0).tapeState = -1;
    w.Pause->setIcon(w.pictureForm()->PlayImage);
    camera(0).calls.clear();
    w.Pause->click();
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages[0].text, "The tape controls may be used only on a firewire device.");
    EXPECT_EQ(tapeCommands(0), QStringList{"TapeCommand(0)"});
    w.Faster->click();   // fast forward shows the stop picture
    EXPECT_EQ(tapeCommands(0).last(), "TapeCommand(12)");
    w.Pause->click();
    EXPECT_EQ(hooks->messages.size(), 1);
    EXPECT_TRUE(pauseShows(w.pictureForm()->PlayImage));

    // During a recording the button stops it, whatever the tape reports.
    camera(0).tapeState = 3;
    w.RecordButton_Click();
    hooks->messageAnswers = {vbNo};
    w.Pause->click();
    EXPECT_FALSE(camera(0).Capturing());
    EXPECT_EQ(w.Current, 1);
    EXPECT_TRUE(pauseShows(w.pictureForm()->PlayImage));
}

TEST_F(Recording, TheDeinterlaceButtonRewindsWhileHeldOnTheOtherPanels)
{
    form1& w = onCapturePanel();
    w.Option1[1]->click();
    w.deinterlace->setEnabled(true);
    camera(0).calls.clear();
    QTest::mousePress(w.deinterlace, Qt::LeftButton);
    EXPECT_EQ(tapeCommands(0), QStringList{"TapeCommand(13)"});
    QTest::mouseRelease(w.deinterlace, Qt::LeftButton);
    EXPECT_EQ(tapeCommands(0), (QStringList{"TapeCommand(13)", "TapeCommand(3)"}));
}
