// The export of the marked selection through the main window with real players: the options
// window answered as it shows, the save dialog and message boxes answered by the service hooks,
// the results read back with ffprobe and by bar code.
#include "app/formfixture.h"

#include "app/msgform.h"
#include "capture/codecs.h"
#include "controls/recompressor.h"
#include "controls/videocapx.h"
#include "export/bmporjpg.h"
#include "export/deinterlacescript.h"
#include "lessons/moviemaker.h"
#include "player/positionslider.h"
#include "support/filedialogs.h"
#include "support/filesizelimit.h"
#include "support/smalldisk.h"
#include "support/files.h"
#include "support/testvideo.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace kestrova;

namespace {

const QString kOpenQuestion = "Open the new video file now?";
const QString kDeleteQuestion = "Delete the file that was being created?";
constexpr QRgb kGreen = 0xFF00FF00;

bool greenish(QRgb p) { return qGreen(p) > 180 && qRed(p) < 90 && qBlue(p) < 90; }

class ExportForm : public test::StartedForm {
protected:
    // A started window with a 100-frame 25 fps bar-code clip open in the left player.
    form1& startWithClip()
    {
        form1& w = start();
        // The drawings below are placed in the player's own pixels: keep the video at its size.
        if (w.AutoZoomMenu->isChecked())
            w.AutoZoomMenu_Click();
        clip = test::makeTestClip({"export_320x240", "avi", 320, 240, "25", 100, {"-c:v", "mjpeg", "-q:v", "2"}});
        w.UserCodec = "MJPEG Compressor";
        w.dlg.FileName = clip;
        w.loadNewFile();
        EXPECT_EQ(w.numframes, 100);
        takeCalls();
        return w;
    }
    // The options window, when it shows, gets these choices and OK.
    void answerOptions(std::function<void(bmporjpg&)> choose = {})
    {
        QTimer::singleShot(0, [choose] {
            bmporjpg* options = bmporjpg::instance();
            if (choose)
                choose(*options);
            options->OKButton->click();
        });
    }
    // Presses Cancel of the progress window at the writer's first progress report.
    void cancelAtFirstProgress()
    {
        answerOptions([this](bmporjpg&) {
            MsgForm* msg = form->msgForm();
            QObject::connect(MovieMaker::instance()->VideoCapX1, &VideoCapX::RecompressProgress, msg, [msg] {
                if (msg->isVisible())
                    msg->Command1_Click();
            });
        });
    }
    void mark(double in, double out)
    {
        form->markin = in;
        form->markout = out;
    }
    // A green line across the left player, drawn with the line tool.
    void drawLine(int y)
    {
        form->LineMenu_Click();
        emit form->VideoCapX1->MouseDown(1, 0, 20 * 15.f, y * 15.f);
        emit form->VideoCapX1->MouseMove(1, 0, 300 * 15.f, y * 15.f);
        emit form->VideoCapX1->MouseUp(1, 0, 300 * 15.f, y * 15.f);
    }
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& m : hooks->messages)
            texts << m.text;
        return texts;
    }
    int shownIndexAt(double frame)
    {
        form->VideoCapX1->SeekToMs(frame * form->frameLenMS);
        return test::readFrameIndex(form->VideoCapX1->CurrentPicture());
    }

    QString clip;
    test::CurrentFolderKept currentFolder;
    QTemporaryDir out;
};

} // namespace

TEST_F(ExportForm, NoVideoOpenOnlyBeeps)
{
    start();
    form->SaveVideo_Click();
    EXPECT_EQ(hooks->beeps, 1);
    EXPECT_TRUE(hooks->dialogs.isEmpty());
    EXPECT_FALSE(bmporjpg::loaded() && bmporjpg::instance()->isVisible());
}

// Marks 10..99 go straight to the writer with the drawing over every frame; the new file is
// then opened in place of the source, its drawings erased.
TEST_F(ExportForm, DirectExportWritesTheMarkedFramesWithTheDrawings)
{
    startWithClip();
    mark(10, 99);
    drawLine(120);
    const QString target = out.filePath("marked.avi");
    hooks->fileAnswers = {target};
    answerOptions();
    form->SaveVideo_Click();

    EXPECT_EQ(hooks->dialogs.size(), 1);
    EXPECT_EQ(messageTexts(), QStringList{kOpenQuestion});
    EXPECT_EQ(test::probeVideo(target).frames, 90);
    EXPECT_EQ(form->lastVideoFile, target);
    EXPECT_EQ(form->numframes, 90);
    EXPECT_EQ(form->lastExportFolder, out.path() + "/");
    EXPECT_EQ(shownIndexAt(0), 10);
    EXPECT_EQ(shownIndexAt(89), 99);
    const QImage last = form->VideoCapX1->CurrentPicture();
    EXPECT_TRUE(greenish(last.pixel(160, 120)));
    EXPECT_TRUE(greenish(last.pixel(40, 120)));
    EXPECT_FALSE(greenish(last.pixel(160, 160)));
    EXPECT_NE(form->drawing.Picture1.pixel(160, 120), kGreen);   // drawings erased on open
}

// "Yes" to opening the new file hands the arrow keys to it at once, as File > Open does.
TEST_F(ExportForm, TheNewFileOpenedAfterTheExportStepsWithTheArrowKeys)
{
    form1& w = startWithClip();
    w.show();
    mark(10, 29);
    hooks->fileAnswers = {out.filePath("marked.avi")};
    answerOptions();
    w.SaveVideo->setFocus();   // where the click on the export left it
    w.SaveVideo_Click();
    ASSERT_EQ(w.numframes, 20);
    ASSERT_EQ(w.focusWidget(), w.Slider1);
    QTest::keyClick(w.focusWidget(), Qt::Key_Right);
    EXPECT_EQ(w.Slider1->value(), 1);
    EXPECT_EQ(test::readFrameIndex(w.VideoCapX1->CurrentPicture()), 11);
}

// A clip with sound exported in part keeps its sound, cut to the marked frames.
TEST_F(ExportForm, DirectExportOfAClipWithSoundKeepsItsSound)
{
    form1& w = start();
    const QString video = test::makeTestClip({"export_320x240", "avi", 320, 240, "25", 100, {"-c:v", "mjpeg", "-q:v", "2"}});
    const QString withSound = out.filePath("with_sound.avi");
    test::runAndRead("ffmpeg", {"-loglevel", "error", "-i", video, "-f", "lavfi", "-i", "sine=frequency=440:duration=4",
                                "-map", "0:v", "-map", "1:a", "-c:v", "copy", "-c:a", "pcm_s16le", withSound});
    w.UserCodec = "MJPEG Compressor";
    w.dlg.FileName = withSound;
    w.loadNewFile();
    ASSERT_EQ(w.numframes, 100);
    mark(50, 99);
    const QString target = out.filePath("marked_sound.avi");
    hooks->fileAnswers = {target};
    hooks->messageAnswers = {vbNo};
    answerOptions();
    form->SaveVideo_Click();

    EXPECT_EQ(test::probeVideo(target).frames, 50);
    const test::StreamProbe sound = test::probeStream(target, "a:0");
    EXPECT_FALSE(sound.codec.isEmpty());
    EXPECT_NEAR(sound.seconds(), test::probeStream(target, "v:0").seconds(), 0.04);
}

// A name typed without extension gets ".avi", so the marked part is cut without the trimming
// question; the same name again is asked about before it is replaced.
TEST_F(ExportForm, TypedNameGetsTheVideoExtension)
{
    startWithClip();
    mark(10, 99);
    QStringList questions;
    hooks->fileDialogDriver = [&](QFileDialog& dialog) {
        dialog.setDirectory(out.path());
        questions = test::typeAndAccept(dialog, "lesson1");
    };
    hooks->messageAnswers = {vbNo};
    answerOptions();
    form->SaveVideo_Click();
    EXPECT_EQ(messageTexts(), QStringList{kOpenQuestion});
    EXPECT_EQ(test::probeVideo(out.filePath("lesson1.avi")).frames, 90);
    EXPECT_FALSE(QFile::exists(out.filePath("lesson1")));

    hooks->messages.clear();
    answerOptions();
    form->SaveVideo_Click();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith("lesson1.avi already exists")) << questions[0].toStdString();
    EXPECT_TRUE(messageTexts().isEmpty()) << "answered No: nothing exported";
}

// "AVI" in capitals still cuts the segment; a ".wmv" target of a part asks about trimming first.
TEST_F(ExportForm, TargetExtensionDecidesBetweenSegmentAndWholeFile)
{
    startWithClip();
    mark(10, 99);
    const QString upper = out.filePath("upper.AVI");
    hooks->fileAnswers = {upper};
    hooks->messageAnswers = {vbNo};
    answerOptions();
    form->SaveVideo_Click();
    EXPECT_EQ(messageTexts(), QStringList{kOpenQuestion});
    EXPECT_EQ(test::probeVideo(upper).frames, 90);

    hooks->messages.clear();
    const QString wmv = out.filePath("part.wmv");
    hooks->fileAnswers = {wmv};
    hooks->messageAnswers = {vbNo};
    answerOptions();
    form->SaveVideo_Click();
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_TRUE(hooks->messages[0].text.startsWith("Trimming will not work with these settings."));
    EXPECT_FALSE(QFile::exists(wmv));
}

// The options window names the compression the writer will use, also once it was changed in the
// codec window that Set Compression opens there: uncompressed, or a Windows Media profile.
TEST_F(ExportForm, TheOptionsNameTheCompressionChosenThroughThem)
{
    startWithClip();
    QStringList named;
    QTimer::singleShot(0, [this, &named] {
        bmporjpg* options = bmporjpg::instance();
        named << options->Label1->text();
        const auto chooseInCodecWindow = [&](std::function<void(Codecs&)> choose) {
            QTimer::singleShot(0, [this, choose] { choose(*Codecs::instance(*form)); });
            options->Command2->click();
            named << options->Label1->text();
        };
        chooseInCodecWindow([](Codecs& c) {
            c.AviVideo->setCurrentText("Uncompressed (RAW) Video");
            c.OK->click();
        });
        chooseInCodecWindow([](Codecs& c) {
            c.DoWMV->click();
            c.WmvVideo->setCurrentIndex(2);
            c.OK->click();
        });
        options->bmpCancel->click();
    });
    form->SaveVideo_Click();
    const VideoCapX* writer = MovieMaker::instance()->VideoCapX1;
    EXPECT_EQ(named, (QStringList{"MJPEG Compressor", "No compression!", writer->WmvProfileName(1)}));
    EXPECT_EQ(writer->WmvProfileIndex(), 1);
}

TEST_F(ExportForm, CopyIsEqualByteForByte)
{
    startWithClip();
    const QString target = out.filePath("copy.avi");
    hooks->fileAnswers = {target};
    hooks->messageAnswers = {vbNo};
    answerOptions([](bmporjpg& o) { o.JustCopy->click(); });
    form->SaveVideo_Click();

    QFile a(clip), b(target);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    EXPECT_EQ(messageTexts(), QStringList{kOpenQuestion});
    EXPECT_EQ(form->lastVideoFile, clip);   // "No" keeps the current video
}

constexpr char kStickVariable[] = "KESTROVA_TEST_STICK";
const test::TestClip kEarlierClip{"export_other", "avi", 160, 120, "25", 10, {"-c:v", "mjpeg"}};

// A copy that failed or was not completed says so and offers nothing: a file that stood at the
// target before (another video of that name) is not opened as if it were the copy.
TEST_F(ExportForm, AFailedCopyIsNotOfferedAsTheNewVideo)
{
    startWithClip();
    const QString earlier = test::makeTestClip(kEarlierClip);
    const struct {
        const char* what;
        bool fileThere;
        bool fullDisk;
        bool cancel;
        QList<int> answers;   // the replace question first, where a file is there
        const char* told;     // after the replace question
    } cases[] = {
        {"onto a full disk", false, true, false, {}, ": File too large."},
        {"over a file, onto a full disk", true, true, false, {vbYes}, ": File too large."},
        {"over a file, the replace declined", true, false, false, {vbNo}, "The copy operation did not complete!"},
        {"cancelled", false, false, true, {}, "The copy operation did not complete!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = out.filePath(QString(c.what).replace(' ', '_').remove(',') + ".avi");
        if (c.fileThere) {
            ASSERT_TRUE(QFile::copy(earlier, target));
        }
        hooks->messages.clear();
        hooks->fileAnswers = {target};
        hooks->messageAnswers = c.answers + QList<int>{vbYes};   // Yes to any offer of the new video
        hooks->cancelProgress = c.cancel;
        answerOptions([](bmporjpg& o) { o.JustCopy->click(); });
        {
            const FileSizeLimit fullDisk(c.fullDisk ? 64 * 1024 : RLIM_INFINITY);
            form->SaveVideo_Click();
        }
        hooks->cancelProgress = false;
        QStringList told = messageTexts();
        if (c.fileThere) {
            ASSERT_FALSE(told.isEmpty());
            EXPECT_TRUE(told.takeFirst().contains("already exists")) << told.join("\n").toStdString();
        }
        EXPECT_EQ(told.size(), 1) << told.join("\n").toStdString();
        EXPECT_TRUE(told.value(0).endsWith(c.told)) << told.value(0).toStdString();
        EXPECT_EQ(form->lastVideoFile, clip);
        EXPECT_EQ(QFileInfo::exists(target), c.fileThere);   // the earlier file, as it was
        if (c.fileThere) {
            EXPECT_EQ(QFileInfo(target).size(), QFileInfo(earlier).size());
        }
    }
}

// Run by the test below with a small disk of its own on $KESTROVA_TEST_STICK, which holds another
// video of the target's name: the copy does not fit, says so, and offers nothing.
TEST_F(ExportForm, DISABLED_CopiesOntoAFullStick)
{
    startWithClip();
    const QString stick = qEnvironmentVariable(kStickVariable);
    ASSERT_FALSE(stick.isEmpty());
    const QString target = stick + "/swing.avi";
    ASSERT_TRUE(QFile::copy(test::makeTestClip(kEarlierClip), target));
    hooks->fileAnswers = {target};
    hooks->messageAnswers = {vbYes, vbYes};   // replace it; Yes to any offer of the new video
    answerOptions([](bmporjpg& o) { o.JustCopy->click(); });
    form->SaveVideo_Click();
    EXPECT_EQ(messageTexts(), (QStringList{"The file \"" + target + "\" already exists.\nDo you want to replace it?",
                                           "Cannot copy \"" + clip + "\" to \"" + target + "\": No space left on device."}));
    EXPECT_EQ(form->lastVideoFile, clip);
}

// The copy onto a disk of its own with room for the earlier video and not for the copy.
TEST_F(ExportForm, ACopyOntoAFullStickIsNotOffered)
{
    const QString earlier = test::makeTestClip(kEarlierClip);
    const QString stick = out.filePath("stick"), kept = out.filePath("kept");
    ASSERT_TRUE(QDir().mkpath(stick) && QDir().mkpath(kept));
    qputenv(kStickVariable, stick.toUtf8());
    const test::SmallDiskRun run =
        test::runOnSmallDisk(512 << 10, stick, kept, QCoreApplication::applicationFilePath(),
                             {"--gtest_also_run_disabled_tests", "--gtest_filter=ExportForm.DISABLED_CopiesOntoAFullStick"});
    qunsetenv(kStickVariable);
    if (!run.mounted)
        GTEST_SKIP() << "no disk of the test's own can be made here: " << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(QDir(kept).entryList(QDir::Files | QDir::Hidden), QStringList{"swing.avi"});
    EXPECT_EQ(QFileInfo(kept + "/swing.avi").size(), QFileInfo(earlier).size());
}

// Three spellings of the open video are each refused; the fourth name is taken.
TEST_F(ExportForm, SameNameGuardSeesThroughSpellings)
{
    startWithClip();
    const QFileInfo info(clip);
    const QString link = out.filePath("link.avi");
    ASSERT_TRUE(QFile::link(clip, link));
    ASSERT_TRUE(QDir::setCurrent(info.absolutePath()));
    const QString target = out.filePath("guarded.avi");
    hooks->fileAnswers = {"./" + info.fileName(), info.absolutePath() + "//" + info.fileName(), link, target};
    hooks->messageAnswers = {vbOK, vbOK, vbOK, vbNo};
    answerOptions([](bmporjpg& o) { o.JustCopy->click(); });
    form->SaveVideo_Click();

    const QString warning = "You may not use the same filename as a video you are currently viewing.";
    EXPECT_EQ(messageTexts(), (QStringList{warning, warning, warning, kOpenQuestion}));
    EXPECT_EQ(hooks->dialogs.size(), 4);
    EXPECT_TRUE(QFile::exists(target));
}

TEST_F(ExportForm, CancelWithDeleteLeavesNoFile)
{
    startWithClip();
    const QString target = out.filePath("cancelled.avi");
    hooks->fileAnswers = {target};
    hooks->messageAnswers = {vbYes};
    cancelAtFirstProgress();
    form->SaveVideo_Click();

    EXPECT_EQ(messageTexts(), QStringList{kDeleteQuestion});
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(MovieMaker::loaded());
    EXPECT_EQ(form->lastVideoFile, clip);
}

TEST_F(ExportForm, CancelWithoutDeleteOffersThePartialFile)
{
    startWithClip();
    const QString target = out.filePath("partial.avi");
    hooks->fileAnswers = {target};
    hooks->messageAnswers = {vbNo, vbYes};
    cancelAtFirstProgress();
    form->SaveVideo_Click();

    EXPECT_EQ(messageTexts(), (QStringList{kDeleteQuestion, kOpenQuestion}));
    EXPECT_EQ(form->lastVideoFile, target);
    EXPECT_GE(form->numframes, 1);
    EXPECT_LE(form->numframes, 100);
}

// The writer cannot create the file: the wait ends and says so, and nothing is offered to open.
TEST_F(ExportForm, WriterFailureEndsTheWaitAndSaysSo)
{
    startWithClip();
    hooks->fileAnswers = {out.filePath("missing-folder/new.avi")};
    answerOptions();
    form->SaveVideo_Click();

    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_TRUE(hooks->messages[0].text.startsWith("The new video file could not be written."));
    EXPECT_FALSE(form->msgForm()->isVisible());
    EXPECT_EQ(form->lastVideoFile, clip);
}

// A failed export leaves a file that was already under the chosen name as it was: the writer
// replaces it only with a finished video.
TEST_F(ExportForm, WriterFailureKeepsTheFileAlreadyThere)
{
    startWithClip();
    mark(10, 99);
    const QString target = out.filePath("kept.avi");
    QFile earlier(target);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier export");
    earlier.close();
    hooks->fileAnswers = {target};
    answerOptions();
    {
        const FileSizeLimit diskFull(16 * 1024);   // the new file cannot be written whole
        form->SaveVideo_Click();
    }

    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_TRUE(hooks->messages[0].text.startsWith("The new video file could not be written."));
    EXPECT_TRUE(hooks->messages[0].text.contains(target + ": ")) << hooks->messages[0].text.toStdString();
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "an earlier export");
}

// The script lies under the drive root, opens with one frame per field, keeps reading the real
// video when converted again, and the end step reopens that video.
TEST_F(ExportForm, SixtyFpsScriptDoublesTheFramesAndKeepsTheRealSource)
{
    startWithClip();
    form->openDeinterlacedScript();
    ASSERT_TRUE(form->converting60);
    EXPECT_EQ(form->lastVideoFile, deinterlaceScriptPath());
    EXPECT_TRUE(deinterlaceScriptPath().startsWith(driveRoot()));
    EXPECT_EQ(form->numframes, 200);

    form->openDeinterlacedScript();
    QFile script(deinterlaceScriptPath());
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    EXPECT_EQ(script.readLine(), "clip=DirectShowSource(\"" + clip.toUtf8() + "\")\r\n");
    EXPECT_EQ(form->numframes, 200);

    form->endExport();
    EXPECT_FALSE(form->converting60);
    EXPECT_EQ(form->lastVideoFile, clip);
    EXPECT_EQ(form->numframes, 100);
}
