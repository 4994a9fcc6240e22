// What an export leaves of the players, driven through the main window with real players: the
// zoom the pointer is corrected by stays the picture's on every road, finished, cancelled or
// failed, so drawings land where the pointer was and a calibration measures as before; comparison
// exports in a row each start both videos at their marks and leave them where the coach had them.
#include "drawing/hdform.h"

#include "app/msgform.h"
#include "controls/videocapx.h"
#include "drawing/calibration.h"
#include "drawing/calibrationform.h"
#include "export/bmporjpg.h"
#include "export/exportcanvas.h"
#include "lessons/moviemaker.h"
#include "support/files.h"
#include "support/testvideo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>

using namespace kestrova;

namespace {

const QSize kVideo(640, 480);

QString clip640() { return test::makeTestClip({"players_640x480", "avi", 640, 480, "25", 100, {"-c:v", "mjpeg", "-q:v", "3"}}); }

// Chooses an option as a click would; a second click on a chosen option would clear it.
void choose(QRadioButton* option)
{
    if (!option->isChecked())
        option->click();
}

// The pictures of a video at the given frames (all of them when none are given).
QList<QImage> picturesOf(const QString& path, QList<int> frames = {})
{
    const std::unique_ptr<VideoCapX> probe(createVideoCapX());
    QList<QImage> pictures;
    if (probe->OpenFile(path) < 0)
        return pictures;
    const double count = probe->FrameCount();
    if (frames.isEmpty())
        frames = test::run(0, int(count) - 1);
    for (int i : frames) {
        probe->SeekToMs(i * double(probe->DurationMs()) / count);
        pictures << probe->CurrentPicture().convertToFormat(QImage::Format_RGB32);
    }
    return pictures;
}

// One side of a comparison canvas: the picture of `sideFrame` there, nothing on the other side.
QImage composedSide(ComparisonLayout layout, QSize canvas, bool rightSide, const QImage& sideFrame)
{
    ExportFrameInput in;
    in.source = ExportFrameInput::Source::Comparison;
    in.layout = layout;
    in.centerVideo = bmporjpg::instance()->CenterVideo->isChecked();
    QImage black(kVideo, QImage::Format_RGB32);
    black.fill(Qt::black);
    (rightSide ? in.right : in.left) = sideFrame;
    (rightSide ? in.left : in.right) = black;
    return composeExportFrame(in, canvas, true);
}

// The frame of `source` that one side of an exported comparison frame shows: the one whose picture,
// composed in that side's place, differs least from it there. Whole pictures are compared, not
// bar codes, which the 30 % layout cuts off.
int shownFrame(const QImage& exported, ComparisonLayout layout, bool rightSide, const QList<QImage>& source)
{
    QImage white(kVideo, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QImage mask = composedSide(layout, exported.size(), rightSide, white);
    int best = -1;
    long long bestDifference = std::numeric_limits<long long>::max();
    for (int k = 0; k < source.size(); ++k) {
        const QImage composed = composedSide(layout, exported.size(), rightSide, source[k]);
        long long difference = 0;
        for (int y = 0; y < mask.height(); y += 2)
            for (int x = 0; x < mask.width(); x += 2)
                if (qGray(mask.pixel(x, y)) > 128) {
                    const QRgb a = exported.pixel(x, y), b = composed.pixel(x, y);
                    difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
                                  + std::abs(qBlue(a) - qBlue(b));
                }
        if (difference < bestDifference) {
            bestDifference = difference;
            best = k;
        }
    }
    return best;
}

class PlayersAfterExport : public test::HdForm {
protected:
    // A 640x480 clip on Video Analysis; AutoZoom off, so each case sets the zoom itself.
    form1& openClip()
    {
        form1& w = openVideo(clip640(), {1000, 700}, false);
        w.UserCodec = "MJPEG Compressor";
        EXPECT_EQ(w.numframes, 100);
        return w;
    }
    // The zoom reset, then `steps` steps in (out when negative).
    void zoomBy(int steps)
    {
        form->imagereset_Click();
        for (int i = 0; i < std::abs(steps); ++i)
            steps > 0 ? form->ZoomIn_Click() : form->zoomout_Click();
    }
    // A straight line dragged on the left player between two points given as shares of its
    // widget; returns its ends as the drawing holds them, in the video's pixels.
    QLineF dragLine(QPointF from, QPointF to)
    {
        form->LineOpt->click();
        const QSizeF shown = form->VideoCapX1->size();
        const auto at = [&](QPointF share) { return QPointF(share.x() * shown.width(), share.y() * shown.height()); };
        drag(*form, at(from), at(to));
        const CalibrationState& cal = form->calibrationForm()->cal;   // the last line drawn
        return QLineF(cal.x1 / 15.0, cal.y1 / 15.0, cal.x2 / 15.0, cal.y2 / 15.0);
    }
    // The last line drawn is `inches` long.
    void calibrate(const QString& inches)
    {
        QTimer::singleShot(0, form.get(), [this, inches] {
            calibration* window = form->calibrationForm();
            window->distanceobject->setText(inches);
            window->setcalibrate->click();
        });
        form->findChild<QAction*>("Calibrate(0)")->trigger();
    }
    // The last line drawn, measured with the calibration, in inches.
    double measured() const
    {
        const CalibrationState& cal = form->calibrationForm()->cal;
        return double(screenLength(cal.x1, cal.y1, cal.x2, cal.y2)) / cal.PixelsPerUnit;
    }
    // Exports the marks as a new AVI with these choices; the new file is not opened, a cancelled
    // one is deleted.
    void exportWith(const QString& name, std::function<void(bmporjpg&)> choose, bool cancel = false)
    {
        hooks->fileAnswers = {out.filePath(name + ".avi")};
        hooks->messageAnswers = {cancel ? vbYes : vbNo};
        QTimer::singleShot(0, [this, choose, cancel] {
            bmporjpg* options = bmporjpg::instance();
            ::choose(options->AVI);
            options->ExportWithSkip->setChecked(false);
            options->Check1->setChecked(false);
            options->ExportComparison->setChecked(false);
            choose(*options);
            if (cancel)
                cancelSoon();
            options->OKButton->click();
        });
        form->SaveVideo_Click();
        delete cancelPoll;
    }
    // Presses Cancel of the progress window at the writer's first report (the direct road) or
    // once two frames are written (frame by frame).
    void cancelSoon()
    {
        MsgForm* msg = form->msgForm();
        const auto press = [msg] {
            if (msg->isVisible())
                msg->Command1_Click();
        };
        QObject::connect(MovieMaker::instance()->VideoCapX1, &VideoCapX::RecompressProgress, msg, press);
        cancelPoll = new QTimer(msg);
        QObject::connect(cancelPoll, &QTimer::timeout, msg, [this, press] {
            if (form->nextim >= 2)
                press();
        });
        cancelPoll->start(1);
    }

    QPointer<QTimer> cancelPoll;
    test::CurrentFolderKept currentFolder;
    QTemporaryDir out;
};

} // namespace

// Each export road, finished, cancelled and failed, at zooms above and below 1 and in a
// comparison: the zoom level and its caption stay the picture's, a drag lands where the pointer
// was, and the calibration made before measures the same line as long as before.
TEST_F(PlayersAfterExport, DrawingsAndMeasuresKeepThePicturesZoom)
{
    const auto direct = [](bmporjpg&) {};
    const auto customSize = [](bmporjpg& o) {
        o.Check1->setChecked(true);
        o.WidthHeight->setCurrentText("640x480");
    };
    const auto comparison = [](bmporjpg& o) { o.ExportComparison->setChecked(true); };
    const struct {
        const char* label;
        bool compare;
        int zoomSteps;
        std::function<void(bmporjpg&)> road;
        bool cancel;
        bool fails = false;   // into a folder that is not there: the writer refuses the first frame
    } cases[] = {
        {"direct at -2", false, -2, direct, false},
        {"direct at -2, cancelled", false, -2, direct, true},
        {"custom size at -2", false, -2, customSize, false},
        {"custom size at -2, cancelled", false, -2, customSize, true},
        {"custom size at -2, failed", false, -2, customSize, false, true},
        {"custom size at 3", false, 2, customSize, false},
        {"custom size at 3, cancelled", false, 2, customSize, true},
        {"comparison at -4", true, -4, comparison, false},
        {"comparison at -4, cancelled", true, -4, comparison, true},
        {"comparison at -4, failed", true, -4, comparison, false, true},
    };
    form1& w = openClip();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        hooks->fileAnswers = {clip640()};   // the comparison video, when one is opened
        if (c.compare != w.VideoCapX3->Visible())
            w.compare->setChecked(c.compare);
        ASSERT_EQ(w.VideoCapX3->Visible(), c.compare);
        zoomBy(c.zoomSteps);
        const int level = w.zoomLevel;
        const QString caption = w.ZoomText->text();
        const QSize shown = w.VideoCapX1->size();
        ASSERT_NE(shown, kVideo);
        const QLineF reference = dragLine({0.2, 0.5}, {0.8, 0.5});
        calibrate("12");
        ASSERT_GT(w.calibrationForm()->cal.PixelsPerUnit, 0);

        w.markin = c.cancel ? 0 : 10;
        w.markout = c.cancel ? 99 : 14;
        exportWith(c.fails ? QString("missing/") + c.label : c.label, c.road, c.cancel);
        ASSERT_EQ(hooks->messages.size(), 2) << "the calibration's message, then the export's question or failure";
        EXPECT_EQ(hooks->messages[1].text.startsWith("The new video file could not be written."), c.fails);
        hooks->messages.clear();

        EXPECT_EQ(w.zoomLevel, level);
        EXPECT_EQ(w.ZoomText->text(), caption);
        EXPECT_EQ(w.VideoCapX1->size(), shown);
        const QLineF line = dragLine({0.2, 0.5}, {0.8, 0.5});
        EXPECT_NEAR(line.x1(), 0.2 * kVideo.width(), 2);   // where the pointer was on the picture
        EXPECT_NEAR(line.x2(), 0.8 * kVideo.width(), 2);
        EXPECT_NEAR(line.y1(), 0.5 * kVideo.height(), 2);
        EXPECT_NEAR(line.length(), reference.length(), 1);
        EXPECT_NEAR(measured(), 12, 0.05);
    }
}

// Four comparison exports in a row, one in each layout, the videos locked and then unlocked with
// the right one moved on its own: each starts both videos at their Mark In and runs them to Mark
// Out together, and the players are then where the coach had them.
TEST_F(PlayersAfterExport, ComparisonExportsInARowStartBothVideosAtTheirMarks)
{
    form1& w = openClip();
    hooks->fileAnswers = {clip640()};
    w.compare->setChecked(true);
    ASSERT_TRUE(w.VideoCapX3->Visible());
    const auto moveLeft = [&w](int frame) {
        w.Slider1->setValue(frame);
        w.Slider1_Scroll();
    };
    const auto moveRight = [&w](int frame) {
        w.Slider3->setValue(frame);
        w.Slider3_Scroll();
    };
    // Unlocked, the videos are set 40 frames apart; locked, Mark In at 10 (the right at 50) and
    // Mark Out at 40 (the right at 80).
    w.dualLock->click();
    ASSERT_FALSE(w.dualLock->isChecked());
    moveLeft(10);
    moveRight(50);
    w.dualLock->click();
    ASSERT_TRUE(w.dualLock->isChecked());
    w.AutoReverse_Click();
    moveLeft(40);
    w.AutoReverse_Click();
    ASSERT_EQ(w.markin, 10);
    ASSERT_EQ(w.markout, 40);
    ASSERT_EQ(w.markin3, 50);
    ASSERT_EQ(w.markout3, 80);
    moveLeft(25);
    ASSERT_EQ(w.Slider3->value(), 65);

    const QList<QImage> source = picturesOf(clip640());
    ASSERT_EQ(source.size(), 100);
    const struct {
        const char* label;
        QRadioButton* bmporjpg::*option;
        ComparisonLayout layout;
    } layouts[] = {
        {"side by side 50 %", &bmporjpg::StandardFormat, ComparisonLayout::SideBySide50},
        {"side by side 30 %", &bmporjpg::FudgedFormat, ComparisonLayout::Clipped30},
        {"1-3 overlay", &bmporjpg::AlternateFormat, ComparisonLayout::Overlay13},
        {"hi-low", &bmporjpg::OverTheTop, ComparisonLayout::HiLow},
    };
    for (const bool locked : {true, false}) {
        if (!locked) {
            w.dualLock->click();
            ASSERT_FALSE(w.dualLock->isChecked());
            moveRight(70);
        }
        const int coachLeft = w.Slider1->value(), coachRight = w.Slider3->value();
        for (const auto& l : layouts) {
            SCOPED_TRACE(QString("%1, %2").arg(l.label, locked ? "locked" : "unlocked").toStdString());
            const QString name = QString("%1 %2").arg(l.label).arg(locked);
            exportWith(name, [&l](bmporjpg& o) {
                o.ExportComparison->setChecked(true);
                choose(o.*l.option);
            });
            const QString target = out.filePath(name + ".avi");
            ASSERT_EQ(test::probeVideo(target).frames, 31);
            const QList<QImage> ends = picturesOf(target, {0, 30});
            ASSERT_EQ(ends.size(), 2);
            EXPECT_EQ(shownFrame(ends[0], l.layout, false, source), 10);
            EXPECT_EQ(shownFrame(ends[1], l.layout, false, source), 40);
            EXPECT_EQ(shownFrame(ends[0], l.layout, true, source), 50);
            EXPECT_EQ(shownFrame(ends[1], l.layout, true, source), 80);

            EXPECT_EQ(w.Slider1->value(), coachLeft);
            EXPECT_EQ(w.Slider3->value(), coachRight);
            EXPECT_EQ(test::readFrameIndex(w.VideoCapX1->CurrentPicture()), coachLeft);
            EXPECT_EQ(test::readFrameIndex(w.VideoCapX3->CurrentPicture()), coachRight);
        }
    }
}
