// A calibration belongs to the video it was set on. Each video of a comparison keeps its own
// through swaps: back on the left, a video measures as before; the other one measures only with
// a calibration of its own. Closing the comparison ends the right video's; opening a file anew,
// on either side, ends the one it had.
#include "drawing/hdform.h"

#include "app/settings.h"
#include "app/twips.h"
#include "drawing/calibrationprint.h"
#include "drawing/calibrationform.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace kestrova;

namespace {

class CalibrationSwap : public test::HdForm {
protected:
    void menu(form1& w, const char* item) { w.findChild<QAction*>(item)->trigger(); }

    // A level line `pixels` long drawn on the left player, set as 12 inches.
    void calibrate(form1& w, int pixels)
    {
        w.Option1[1]->click();
        w.LineOpt->click();
        emit w.VideoCapX1->MouseDown(1, 0, 1500, 1500);
        emit w.VideoCapX1->MouseMove(1, 0, float(1500 + 15 * pixels), 1500);
        emit w.VideoCapX1->MouseUp(1, 0, float(1500 + 15 * pixels), 1500);
        QTimer::singleShot(0, &w, [&w] {
            calibration* window = w.calibrationForm();
            window->distanceobject->setText("12");
            window->setcalibrate->click();
        });
        menu(w, "Calibrate(0)");
    }
    static VideoCalibration inForce(form1& w) { return calibrationOf(w.calibrationForm()->cal); }
    static VideoCalibration none(form1& w) { return {false, 0, 0, 0, w.frameLenMS}; }

    void compareWith(form1& w, const QString& right)
    {
        hooks->fileAnswers = {right};
        w.compare->setChecked(true);
        ASSERT_EQ(w.lastVideoFile3, right);
    }
    // The file's entry in File > Open Recent on Right.
    void openRecentOnRight(form1& w, const QString& file)
    {
        for (int i = 5; i <= 8; ++i) {
            QAction* item = w.findChild<QAction*>(QString("LastFile%1").arg(i));
            if (item->data().toString() == file) {
                item->trigger();
                ASSERT_EQ(w.lastVideoFile3, file);
                return;
            }
        }
        FAIL() << "no recent entry for " << file.toStdString();
    }
    void swapTo(form1& w, const QString& left)
    {
        menu(w, "SwapCompare");
        ASSERT_EQ(w.lastVideoFile, left);
    }
};

} // namespace

TEST_F(CalibrationSwap, EachVideoMeasuresWithItsOwnCalibrationThroughSwaps)
{
    const QString a = test::smallClip();   // 25 fps
    const QString b = test::makeTestClip({"calibration_other_320x240", "avi", 320, 240, "30", 10, {"-c:v", "mjpeg"}});
    writeSetting("useBrowser", "False");   // the open dialog, answered by the hooks
    form1& w = openVideo(a, {1400, 1000}, false);
    calibrate(w, 100);
    const VideoCalibration ofA = inForce(w);
    ASSERT_EQ(ofA, (VideoCalibration{true, 125, 1500, 12, 40}));

    compareWith(w, b);
    EXPECT_EQ(inForce(w), ofA) << "comparison opened";
    swapTo(w, b);
    EXPECT_EQ(inForce(w), none(w)) << "the other video has none of its own";
    calibrate(w, 200);
    const VideoCalibration ofB = inForce(w);
    ASSERT_EQ(ofB.PixelsPerUnit, 250);

    swapTo(w, a);
    EXPECT_EQ(inForce(w), ofA) << "swapped back";
    w.imagereset_Click();
    EXPECT_EQ(inForce(w), ofA) << "Image > Reset";
    swapTo(w, b);
    EXPECT_EQ(inForce(w), ofB) << "swapped again";

    // A file opened beside it anew, here dropped right of the nudge bar's knob, has none.
    w.NudgeFrame_OLEDragDrop({a}, float(leftTwips(w.NudgePicture) + 15));
    swapTo(w, a);
    EXPECT_EQ(inForce(w), none(w)) << "dropped beside it";
    swapTo(w, b);
    EXPECT_EQ(inForce(w), ofB);

    // Closed, the right video's calibration ends with it; opened again it has none.
    w.compare->setChecked(false);
    EXPECT_EQ(inForce(w), ofB) << "comparison closed";
    compareWith(w, a);
    swapTo(w, a);
    EXPECT_EQ(inForce(w), none(w)) << "opened anew beside it";

    // File > Open of the file on the left ends its calibration, as for any new opening.
    swapTo(w, b);
    ASSERT_EQ(inForce(w), ofB);
    hooks->fileAnswers = {b};
    menu(w, "MnuOpen");
    ASSERT_EQ(w.lastVideoFile, b);
    EXPECT_FALSE(w.calibrationForm()->cal.calibrationSet) << "the same file opened again";

    // File > Open Recent on Right opens the file anew beside it: it has none.
    calibrate(w, 200);
    swapTo(w, a);
    openRecentOnRight(w, b);
    swapTo(w, b);
    EXPECT_EQ(inForce(w), none(w)) << "opened anew beside it from the recent files";
}
