// The frame-by-frame export through the main window with real players: each target (video,
// BMP and JPG sequences, snapshot), the comparison layouts, write failures and cancels, the
// quick snapshot on each panel and the picture viewer's Save and Print. Results are read back
// by the bar code every frame of the test clips carries.
#include "app/formfixture.h"

#include "app/hiddenlists.h"
#include "app/msgform.h"
#include "app/panelholder.h"
#include "controls/framesource.h"
#include "controls/videocapx.h"
#include "controls/videowriter.h"
#include "drawing/kitetail.h"
#include "export/bmporjpg.h"
#include "export/exportcanvas.h"
#include "export/exportform.h"
#include "lessons/moviemaker.h"
#include "support/filedialogs.h"
#include "support/files.h"
#include "support/testvideo.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

using namespace kestrova;

namespace {

const QString kOpenQuestion = "Open the new video file now?";
const QString kDeleteQuestion = "Delete the file that was being created?";
const QString kPictureFailure = "Failed to extract images from this video!";

// The index carried by the frame drawn into `placed` (where the whole frame of `frame` size
// lands on the canvas), read from its first `bits` bar-code blocks.
int indexAt(const QImage& canvas, const QRectF& placed, QSize frame, int bits = 6)
{
    int index = 0;
    for (int b = 0; b < bits; ++b) {
        const double x = placed.x() + (b * 16 + 8) * placed.width() / frame.width();
        const double y = placed.y() + 8 * placed.height() / frame.height();
        if (qGray(canvas.pixel(int(x), int(y))) > 128)
            index |= 1 << b;
    }
    return index;
}

// The frames of a written video, in order, by their bar codes.
QList<int> videoFrames(const QString& path)
{
    const std::unique_ptr<VideoCapX> probe(createVideoCapX());
    QList<int> frames;
    if (probe->OpenFile(path) < 0)
        return frames;
    const double count = probe->FrameCount();
    for (int i = 0; i < int(count); ++i) {
        probe->SeekToMs(i * double(probe->DurationMs()) / count);
        frames << test::readFrameIndex(probe->CurrentPicture());
    }
    return frames;
}

QList<int> range(int from, int to)
{
    QList<int> r;
    for (int i = from; i <= to; ++i)
        r << i;
    return r;
}

// Bits per pixel from a BMP file's header.
int bmpBitsPerPixel(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = f.read(30);
    return head.size() < 30 ? 0 : quint8(head[28]) | quint8(head[29]) << 8;
}

class FrameExport : public test::StartedForm {
protected:
    void TearDown() override
    {
        Export::printDialog = nullptr;
        test::StartedForm::TearDown();
    }
    // A started window with a 100-frame 25 fps bar-code clip in the left player.
    form1& startWithClip()
    {
        form1& w = start();
        clip = test::makeTestClip({"export_320x240", "avi", 320, 240, "25", 100, {"-c:v", "mjpeg", "-q:v", "2"}});
        w.UserCodec = "MJPEG Compressor";
        w.dlg.FileName = clip;
        w.loadNewFile();
        EXPECT_EQ(w.numframes, 100);
        return w;
    }
    // The options window, when it shows, gets these choices and OK.
    void answerOptions(std::function<void(bmporjpg&)> choose)
    {
        QTimer::singleShot(0, [choose] {
            bmporjpg* options = bmporjpg::instance();
            choose(*options);
            options->OKButton->click();
        });
    }
    void exportRange(double in, double out, std::function<void(bmporjpg&)> choose)
    {
        form->markin = in;
        form->markout = out;
        answerOptions(std::move(choose));
        form->SaveVideo_Click();
    }
    // Shows the left player at `frame`.
    void showFrame(int frame)
    {
        form->Slider1->setValue(frame);
        form->Slider1_Scroll();
    }
    // Presses Cancel of the progress window once `frames` pictures or frames are written.
    void cancelAfter(int frames)
    {
        auto* poll = new QTimer(form.get());
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, frames] {
            MsgForm* msg = form->msgForm();
            if (form->nextim >= frames && msg->isVisible()) {
                msg->Command1_Click();
                poll->deleteLater();
            }
        });
        poll->start(1);
    }
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& m : hooks->messages)
            texts << m.text;
        return texts;
    }
    // The run is over: nothing left running or waiting.
    void expectEnded()
    {
        EXPECT_FALSE(form->ex_timer->isActive());
        EXPECT_FALSE(form->msgForm()->isVisible());
        EXPECT_FALSE(form->playing);
        for (const QProgressBar* bar : {form->ProgressBar1, form->msgForm()->ProgressBar1})
            EXPECT_LT(bar->value(), bar->minimum()) << "a progress bar shows work after the run";
    }

    QString clip;
    test::CurrentFolderKept currentFolder;
    QTemporaryDir out;
};

// Chooses an option as a click would; a second click on a chosen option would clear it.
void choose(QRadioButton* option)
{
    if (!option->isChecked())
        option->click();
}

auto pictures(bool bmp)
{
    return [bmp](bmporjpg& o) {
        choose(o.PictureSequence);
        choose(bmp ? o.BMP : o.JPG);
    };
}

void newVideoWithSkip(bmporjpg& o)
{
    choose(o.AVI);
    o.ExportWithSkip->setChecked(true);
}

} // namespace

// Skip count and step mode decide which frames of the marked range are written.
TEST_F(FrameExport, VideoTargetWritesTheRangeAtTheSkipCount)
{
    const struct {
        const char* label;
        const char* skip;
        bool stepMode;
        int in, out;
        QList<int> frames;
    } cases[] = {
        {"skip 1", "1", false, 10, 19, range(10, 19)},
        {"skip 3", "3", false, 0, 10, {0, 3, 6}},
        {"skip 0 counts as 1", "0", false, 10, 14, range(10, 14)},
        {"step mode ends at Mark Out - 1", "1", true, 10, 20, range(10, 18)},
        {"Mark Out at the slider's end, past the last frame", "1", false, 95, 100, range(95, 99)},
    };
    startWithClip();
    for (const auto& c : cases) {
        hooks->messages.clear();
        form->useStep = c.stepMode;
        form->FilmSkip->setText(c.skip);
        const QString target = out.filePath(QString(c.label) + ".avi");
        hooks->fileAnswers = {target};
        hooks->messageAnswers = {vbNo};
        exportRange(c.in, c.out, newVideoWithSkip);
        EXPECT_EQ(messageTexts(), QStringList{kOpenQuestion}) << c.label;
        EXPECT_EQ(videoFrames(target), c.frames) << c.label;
        EXPECT_EQ(form->nextim, c.frames.size()) << c.label;
        expectEnded();
    }
}

// Snapshots of each layout: the left player at frame 10, the right one at frame 40.
TEST_F(FrameExport, ComparisonLayoutsPlaceBothPlayers)
{
    startWithClip();
    form->openRightVideo(clip);
    ASSERT_TRUE(form->VideoCapX3->Visible());
    showFrame(10);
    form->VideoCapX3->SeekToMs(40 * form->frameLenMS);
    const QSize f(320, 240);
    const double W = 320, H = 240;
    const struct {
        const char* label;
        QRadioButton* bmporjpg::*option;
        ComparisonLayout layout;
        QRectF left, right;   // where each whole frame lands; empty: its bar code is cut off
    } cases[] = {
        {"50 %", &bmporjpg::StandardFormat, ComparisonLayout::SideBySide50, {0, H / 4, W / 2, H / 2},
         {W / 2, H / 4, W / 2, H / 2}},
        {"1/3 overlay", &bmporjpg::AlternateFormat, ComparisonLayout::Overlay13, {0, 0, W, H},
         {W / 1.5, 0, W / 2.5, H / 2.5}},
        {"hi/low", &bmporjpg::OverTheTop, ComparisonLayout::HiLow, {0, 0, W, H}, {0, H / 2, W, H}},
        {"30 %", &bmporjpg::FudgedFormat, ComparisonLayout::Clipped30, {}, {}},
    };
    for (const auto& c : cases) {
        answerOptions([&c](bmporjpg& o) {
            choose(o.SNAP);
            choose(o.*c.option);
            o.BlackBG->click();
        });
        form->SaveVideo_Click();
        ASSERT_TRUE(Export::loaded()) << c.label;
        Export* viewer = Export::instance();
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_EQ(viewer->windowTitle(), "Snapshot Viewer");
        const QImage shot = viewer->picture();
        ASSERT_EQ(shot.size(), f) << c.label;

        ExportFrameInput expected;
        expected.source = ExportFrameInput::Source::Comparison;
        expected.layout = c.layout;
        expected.left = form->VideoCapX1->CurrentPicture();
        expected.right = form->VideoCapX3->CurrentPicture();
        EXPECT_EQ(shot, composeExportFrame(expected, f, true)) << c.label;
        if (!c.left.isEmpty()) {
            EXPECT_EQ(indexAt(shot, c.left, f), 10) << c.label;
            EXPECT_EQ(indexAt(shot, c.right, f), 40) << c.label;
        }
    }
    EXPECT_TRUE(hooks->dialogs.isEmpty());   // a snapshot asks for no file
    EXPECT_EQ(form->Slider1->value(), 10);   // and does not move the players
}

// Earlier pictures go after the erase question; the new ones are 8-bit, numbered from
// swing0000.bmp and in the order of the frames.
TEST_F(FrameExport, BmpSequenceIsReducedAndRenumbered)
{
    startWithClip();
    const QDir dir(out.path());
    for (const char* name : {"swing0000.bmp", "swing0003.bmp", "swing01000.bmp", "vantrel.dat", "keep.txt"})
        QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
    // The dialog takes the proposed name of an existing picture without asking: the sequence
    // asks itself.
    QStringList dialogQuestions{"not shown"};
    hooks->fileDialogDriver = [&](QFileDialog& dialog) {
        dialog.setDirectory(dir.path());
        dialogQuestions = test::typeAndAccept(dialog, "swing0000");
    };
    hooks->messageAnswers = {vbOK};
    exportRange(20, 31, pictures(true));

    EXPECT_TRUE(dialogQuestions.isEmpty()) << dialogQuestions.join(", ").toStdString();
    EXPECT_EQ(messageTexts(), (QStringList{"Erase the images currently in this folder? (swing*bmp)",
                                           "12 pictures were written to " + out.path()}));
    QStringList expectedNames;
    for (int i = 0; i < 12; ++i)
        expectedNames << QString("swing%1.bmp").arg(i, 4, 10, QChar('0'));
    EXPECT_EQ(dir.entryList({"swing*"}, QDir::Files, QDir::Name), expectedNames);
    for (int i = 0; i < expectedNames.size(); ++i) {
        const QString path = dir.filePath(expectedNames[i]);
        EXPECT_EQ(bmpBitsPerPixel(path), 8) << path.toStdString();
        const QImage picture(path);
        EXPECT_LE(picture.colorCount(), 256);
        EXPECT_EQ(test::readFrameIndex(picture), 20 + i);
    }
    EXPECT_FALSE(dir.exists("TEMPVANTREL"));
    EXPECT_FALSE(dir.exists("vantrel.dat"));
    EXPECT_TRUE(dir.exists("keep.txt"));
    EXPECT_EQ(QDir(form->lastFolder), dir);
    EXPECT_EQ(QDir(form->File1->Path), dir);
    expectEnded();
}

// The pictures take the root typed in the dialog; an earlier sequence of another root is not
// "swing" pictures, so nothing is asked and nothing deleted.
TEST_F(FrameExport, JpgPicturesAreNamedFromTheDialog)
{
    startWithClip();
    const QDir dir(out.path());
    QFile(dir.filePath("old-000.jpg")).open(QIODevice::WriteOnly);
    hooks->fileAnswers = {dir.filePath("take one.jpg")};
    exportRange(5, 9, pictures(false));

    EXPECT_EQ(messageTexts(), QStringList{"5 pictures were written to " + out.path()});
    EXPECT_EQ(dir.entryList({"*.jpg"}, QDir::Files, QDir::Name),
              (QStringList{"old-000.jpg", "take one-000.jpg", "take one-001.jpg", "take one-002.jpg",
                           "take one-003.jpg", "take one-004.jpg"}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(test::readFrameIndex(QImage(dir.filePath(QString("take one-%1.jpg").arg(i, 3, 10, QChar('0'))))), 5 + i);
    expectEnded();
}

// Marked to the slider's end, one place past the last frame, the sequence holds the last frame once.
TEST_F(FrameExport, ASequenceToTheEndHoldsTheLastFrameOnce)
{
    startWithClip();
    const QDir dir(out.path());
    hooks->fileAnswers = {dir.filePath("end.jpg")};
    exportRange(96, form->Slider1->maximum(), pictures(false));

    EXPECT_EQ(messageTexts(), QStringList{"4 pictures were written to " + out.path()});
    QList<int> frames;
    for (const QString& name : dir.entryList({"end-*.jpg"}, QDir::Files, QDir::Name))
        frames << test::readFrameIndex(QImage(dir.filePath(name)));
    EXPECT_EQ(frames, range(96, 99));
    expectEnded();
}

// A frame that cannot be written ends the run at once with one message, which names the file, and
// no offer to open.
TEST_F(FrameExport, WriteFailureStopsTheExportWithOneMessage)
{
    startWithClip();
    const QDir dir(out.path());
    dir.mkpath("blocked/x-000.jpg");                    // a folder where the first picture goes
    dir.mkpath("bmp");
    QFile(dir.filePath("bmp/TEMPVANTREL")).open(QIODevice::WriteOnly);   // no working folder
    const struct {
        const char* label;
        QString target;
        std::function<void(bmporjpg&)> choose;
        QString message;
    } cases[] = {
        {"video", dir.filePath("missing/new.avi"), newVideoWithSkip,
         "The new video file could not be written."},
        {"jpg", dir.filePath("blocked/x.jpg"), pictures(false), kPictureFailure},
        {"bmp", dir.filePath("bmp/swing0000.bmp"), pictures(true), kPictureFailure},
    };
    for (const auto& c : cases) {
        hooks->messages.clear();
        hooks->fileAnswers = {c.target};
        exportRange(10, 30, c.choose);
        const QStringList texts = messageTexts();
        ASSERT_EQ(texts.size(), 1) << c.label;
        EXPECT_TRUE(texts[0].startsWith(c.message + "\n")) << texts[0].toStdString();
        EXPECT_TRUE(texts[0].section('\n', 1).contains(QFileInfo(c.target).path())) << texts[0].toStdString();
        EXPECT_EQ(form->nextim, 0) << c.label;
        expectEnded();
    }
    EXPECT_FALSE(dir.exists("missing/new.avi"));
}

// Cancel stops at the current frame; Yes deletes only a video this run was writing.
TEST_F(FrameExport, CancelledExports)
{
    startWithClip();
    const QDir dir(out.path());
    QFile(dir.filePath("take.jpg")).open(QIODevice::WriteOnly);   // the JPG dialog's own name
    QFile(dir.filePath("other.avi")).open(QIODevice::WriteOnly);

    // Video, Yes: the file being written goes, nothing else.
    hooks->fileAnswers = {dir.filePath("new.avi")};
    hooks->messageAnswers = {vbYes};
    cancelAfter(3);
    exportRange(0, 99, newVideoWithSkip);
    EXPECT_EQ(messageTexts(), QStringList{kDeleteQuestion});
    EXPECT_FALSE(dir.exists("new.avi"));
    EXPECT_TRUE(dir.exists("other.avi"));
    EXPECT_LT(form->nextim, 99);
    expectEnded();

    // JPG, Yes: the pictures written stay, and so does the file the dialog named.
    hooks->messages.clear();
    hooks->fileAnswers = {dir.filePath("take.jpg")};
    hooks->messageAnswers = {vbYes};
    cancelAfter(3);
    exportRange(0, 99, pictures(false));
    EXPECT_EQ(messageTexts(), QStringList{kDeleteQuestion});
    EXPECT_EQ(dir.entryList({"take-*.jpg"}, QDir::Files).size(), form->nextim);
    EXPECT_TRUE(dir.exists("take.jpg"));

    // BMP, No: the frames written so far are finished as a sequence.
    hooks->messages.clear();
    hooks->fileAnswers = {dir.filePath("swing0000.bmp")};
    hooks->messageAnswers = {vbNo};
    cancelAfter(3);
    exportRange(40, 99, pictures(true));
    EXPECT_EQ(messageTexts(), QStringList{kDeleteQuestion});
    const QStringList bmps = dir.entryList({"swing*.bmp"}, QDir::Files, QDir::Name);
    EXPECT_EQ(bmps.size(), form->nextim);
    ASSERT_FALSE(bmps.isEmpty());
    EXPECT_EQ(test::readFrameIndex(QImage(dir.filePath(bmps.last()))), 40 + bmps.size() - 1);
    EXPECT_FALSE(dir.exists("TEMPVANTREL"));
    expectEnded();
}

// A canister snapshot at another output size keeps the kite tail where it is drawn (twips on
// the canister panel), not scaled with the picture.
TEST_F(FrameExport, CanisterSnapshotDrawsTheKiteTailUnscaled)
{
    startWithClip();
    form->markin = 10;
    form->markout = 20;
    form->Option1[0]->click();
    ASSERT_EQ(form->SStab->Tab(), 0);
    KiteTail& tail = form->kiteTail;
    tail.segments[3] = {150, 300, 1500, 300, 3, 0x0000FF, true, true};   // red, (10,20)-(100,20) px
    tail.segments[4] = {150, 600, 1500, 600, 3, 0xFF0000, false, true};  // hidden
    answerOptions([](bmporjpg& o) {
        choose(o.SNAP);
        o.Check1->setChecked(true);
        o.WidthHeight->setCurrentText("640x480");
    });
    form->SaveVideo_Click();

    const QImage shot = Export::instance()->picture();
    ASSERT_EQ(shot.size(), QSize(640, 480));
    EXPECT_EQ(QColor(shot.pixel(55, 20)), QColor(Qt::red));
    EXPECT_NE(QColor(shot.pixel(110, 40)), QColor(Qt::red));   // where a scaled tail would be
    EXPECT_NE(QColor(shot.pixel(55, 40)), QColor(Qt::blue));
    // The canister picture fills the canvas: its bar code is the Mark In frame's.
    EXPECT_EQ(indexAt(shot, {0, 0, 640, 480}, {320, 240}, 4), 10);
}

// Ctrl-C copies what the panel shows; the viewer keeps a caption another opener left.
TEST_F(FrameExport, QuickSnapshotOnEachPanel)
{
    startWithClip();
    QClipboard* clipboard = QGuiApplication::clipboard();

    showFrame(30);
    form->dontusefilter->setChecked(true);
    form->exportViewer()->setWindowTitle("Picture Viewer");
    form->quickSnapshot();
    EXPECT_FALSE(form->dontusefilter->isChecked());
    const QImage frame = form->VideoCapX1->CurrentPicture();
    EXPECT_EQ(clipboard->image().convertToFormat(QImage::Format_RGB32), frame.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(test::readFrameIndex(clipboard->image()), 30);
    Export* viewer = Export::instance();
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), "Picture Viewer");
    EXPECT_EQ(viewer->size(), QSize(320, 240 + 30));   // 450 twips for caption and borders

    form->markin = 10;
    form->markout = 20;
    form->Option1[0]->click();
    form->quickSnapshot();
    EXPECT_EQ(clipboard->image().convertToFormat(QImage::Format_RGB32),
              form->Image1->pixmap().toImage().convertToFormat(QImage::Format_RGB32));

    form->FilmStripMenu_Click();
    ASSERT_TRUE(form->filmStripMode);
    form->quickSnapshot();
    const QImage strip = clipboard->image();
    EXPECT_EQ(strip.size(), form->ImageContentFrame->size());
    const QLabel* first = form->FilmStrip[0];
    EXPECT_EQ(strip.copy(first->geometry()).convertToFormat(QImage::Format_RGB32),
              first->pixmap().toImage().scaled(first->size()).convertToFormat(QImage::Format_RGB32));

    clipboard->setText("kept");
    form->Option1[2]->click();
    const int beeps = hooks->beeps;
    form->quickSnapshot();
    EXPECT_EQ(hooks->beeps, beeps + 1);
    EXPECT_EQ(clipboard->text(), "kept");
}

// Save writes the picture as a JPG under the proposed name's folder; Print puts it on one
// landscape page of a PDF printer.
TEST_F(FrameExport, ViewerSavesAndPrints)
{
    startWithClip();
    showFrame(12);
    form->lastExportFolder = out.path() + "/";
    form->quickSnapshot();
    Export* viewer = Export::instance();

    // The dialog opens on the proposed name; a name typed without extension is a ".jpg".
    QString proposed;
    hooks->fileDialogDriver = [&](QFileDialog& dialog) {
        proposed = dialog.selectedFiles().value(0);
        test::typeAndAccept(dialog, "shot");
    };
    viewer->Command1->click();
    ASSERT_EQ(hooks->dialogs.size(), 1);
    EXPECT_EQ(hooks->dialogs[0].title, "Save JPG Image File");
    EXPECT_EQ(proposed, out.filePath("swing0000.jpg"));
    EXPECT_EQ(test::readFrameIndex(QImage(out.filePath("shot.jpg"))), 12);

    hooks->fileDialogDriver = nullptr;
    hooks->fileAnswers = {out.filePath("missing/shot.jpg")};
    viewer->Command1->click();
    EXPECT_EQ(messageTexts(), QStringList{"Failed to save the picture!"});

    const QString pdf = out.filePath("print.pdf");
    bool landscape = false;
    Export::printDialog = [&](QPrinter& printer, QWidget*) {
        landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    viewer->Command4->click();
    EXPECT_TRUE(landscape);
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray content = printed.readAll();
    EXPECT_TRUE(content.startsWith("%PDF"));
    EXPECT_EQ(content.count("/Type /Page\n") + content.count("/Type /Page\r") + content.count("/Type /Page "), 1);

    const QString cancelled = out.filePath("cancelled.pdf");
    Export::printDialog = [&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(cancelled);
        return false;
    };
    viewer->Command4->click();
    EXPECT_FALSE(QFile::exists(cancelled));
}

// From the Film Canister the export runs over the canister's loop range, and both progress bars
// show that range rather than the marks.
TEST_F(FrameExport, CanisterExportRunsOverTheLoopRange)
{
    startWithClip();
    form->markin = 10;
    form->markout = 20;
    form->Option1[0]->click();
    ASSERT_EQ(form->autoreverseStop, 10);
    form->markin = 50;   // the marks no longer matter
    form->markout = 90;
    const QDir dir(out.path());
    hooks->fileAnswers = {dir.filePath("can.jpg")};
    answerOptions(pictures(false));
    form->SaveVideo_Click();

    QList<int> frames;
    for (const QString& name : dir.entryList({"can-*.jpg"}, QDir::Files, QDir::Name))
        frames << test::readFrameIndex(QImage(dir.filePath(name)).scaled(320, 240));
    EXPECT_EQ(frames, range(10, 20));
    EXPECT_EQ(form->ProgressBar1->minimum(), 0);
    EXPECT_EQ(form->ProgressBar1->maximum(), 10);
    EXPECT_EQ(form->msgForm()->ProgressBar1->maximum(), 10);
}

// Each picture of the canister comes in the exported video once, as in playback, through every
// codec: three pictures loaded into it, shown as a movie, and three frames of the video.
TEST_F(FrameExport, CanisterVideoHoldsEachPictureOnce)
{
    startWithClip();
    const std::unique_ptr<FrameSource> frames = openFrameSource(clip);
    ASSERT_TRUE(frames);
    const QDir pictures(out.filePath("pictures"));
    ASSERT_TRUE(pictures.mkpath("."));
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(frames->frame(40 + i).save(pictures.filePath(QString("pic%1.jpg").arg(i)), nullptr, 100));
    const struct {
        const char* what;
        std::function<void()> load;
        QList<int> frames;
    } canisters[] = {
        {"three pictures", [&] {
             form->Option1[0]->click();
             hooks->fileAnswers = {pictures.filePath("pic1.jpg")};
             form->LoadPics_Click();
             ASSERT_TRUE(form->filmStripMode);
             form->FilmstripButton->click();   // "Display Canister as a Film Strip" off
         }, {41, 42, 43}},
        {"three frames of the video", [&] {
             form->Option1[1]->click();
             form->markin = 10;
             form->markout = 12;
             form->Option1[0]->click();
         }, {10, 11, 12}},
    };
    for (const auto& canister : canisters) {
        canister.load();
        ASSERT_EQ(form->SStab->Tab(), 0);
        ASSERT_FALSE(form->filmStripMode);
        ASSERT_EQ(form->fsnumframes, 3);
        for (const QString& codec : videoCompressorNames()) {
            SCOPED_TRACE(std::string(canister.what) + " through " + codec.toStdString());
            form->UserCodec = codec;
            const QString target = out.filePath("canister.avi");
            hooks->messages.clear();
            hooks->fileAnswers = {target};
            hooks->messageAnswers = {vbNo};   // the new video stays closed
            answerOptions([](bmporjpg& o) { choose(o.AVI); });
            form->SaveVideo_Click();
            ASSERT_EQ(messageTexts(), QStringList{kOpenQuestion});
            const std::unique_ptr<FrameSource> written = openFrameSource(target);
            ASSERT_TRUE(written);
            QList<int> indexes;
            for (qint64 i = 0; i < written->info().frameCount; ++i)
                indexes << test::readFrameIndex(written->frame(i).scaled(320, 240));
            EXPECT_EQ(indexes, canister.frames);
        }
    }
}
