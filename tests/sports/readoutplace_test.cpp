// "Save In Video" of the bowling dashboard and of the speed window with the player shorter than,
// as tall as and taller than the video: every readout line lands inside the picture.
#include "app/formfixture.h"

#include "controls/videocapx.h"
#include "drawing/speedform.h"
#include "sports/bowlingdash.h"
#include "sports/bowlingspeed.h"
#include "support/testvideo.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace kestrova;

namespace {

// Rows of `shown` that differ from `plain` in the readouts' orange, RGB(255, 170, 0).
QList<int> textRows(const QImage& shown, const QImage& plain)
{
    QList<int> rows;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) == qRgb(255, 170, 0) && plain.pixel(x, y) != shown.pixel(x, y)) {
                rows << y;
                break;
            }
        }
    }
    return rows;
}

class ReadoutPlace : public test::StartedForm, public ::testing::WithParamInterface<int> {
protected:
    // A 640x480 clip in the left player, shown GetParam() screen pixels tall.
    void SetUp() override
    {
        test::StartedForm::SetUp();
        form1& w = start();
        w.dlg.FileName = test::makeTestClip({"readouts_640x480", "avi", 640, 480, "25", 10, {"-c:v", "mjpeg", "-q:v", "3"}});
        w.loadNewFile();
        const int height = GetParam();
        w.VideoCapX1->setWidth(height * 4 / 3 * 15);
        w.VideoCapX1->setHeight(height * 15);
    }
    // Rows the given slot's text covers: the picture with it, less the picture without it.
    QList<int> rowsOf(long slot)
    {
        const QImage shown = form->VideoCapX1->CurrentPicture();
        writeTextSlots(form->VideoCapX1, {clearedTextSlot(slot)});
        return textRows(shown, form->VideoCapX1->CurrentPicture());
    }
};

TEST_P(ReadoutPlace, DashboardLinesAreInsideThePictureInOrder)
{
    form->MarkedIn = true;
    QTimer::singleShot(0, form.get(), [this] {
        bowlingdash* d = bowlingdash::instance(*form);
        d->Label4->setText("RPM = 150.0");
        d->Label5->setText("ReleaseSpeed = 30.7");
        d->Label3->setText("BallSpeed Mph = 15.3");
        d->SaveRpmVideo->click();
    });
    form->findChild<QAction*>("speed(1)")->trigger();

    const QList<int> ball = rowsOf(kBallSpeedSlot), release = rowsOf(kReleaseSpeedSlot), rpm = rowsOf(kRpmSlot);
    ASSERT_FALSE(rpm.isEmpty());
    ASSERT_FALSE(release.isEmpty());
    ASSERT_FALSE(ball.isEmpty());
    EXPECT_LT(rpm.first(), release.first());
    EXPECT_LT(release.first(), ball.first());
    EXPECT_LT(ball.last(), 479) << "the last line ends above the picture's foot";
}

TEST_P(ReadoutPlace, SpeedWindowLineIsInsideThePicture)
{
    form->speedmsgForm()->pitchspeed->setText("103.1");
    form->saveSpeedInVideo();
    const QList<int> rows = rowsOf(kSpeedWindowSlot);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_LT(rows.last(), 479);
}

INSTANTIATE_TEST_SUITE_P(PlayerHeights, ReadoutPlace, ::testing::Values(240, 480, 960),
                         [](const auto& info) { return "Player" + std::to_string(info.param); });

} // namespace
