// Flip and raw player mode seen in the picture of a real player on a frame-index clip.
#include "app/formfixture.h"
#include "controls/videocapx.h"
#include "player/positionslider.h"
#include "support/testvideo.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>

namespace kestrova::test {
namespace {

using DisplayModes = StartedForm;

QImage rgb(const QImage& picture) { return picture.convertToFormat(QImage::Format_RGB32); }

TEST_F(DisplayModes, FlipShowsTheFrameMirroredAndRawModeShowsItBare)
{
    const QString clip = makeTestClip({"display_modes", "avi", 320, 240, "25", 30, {"-c:v", "mjpeg", "-q:v", "2"}});
    ASSERT_FALSE(clip.isEmpty());
    form1& w = start();
    w.BrowseOrNot->setChecked(false);
    w.dlg.FileName = clip;
    w.loadNewFile();
    ASSERT_EQ(w.lastVideoFile, clip);
    w.Slider1->setValue(7);
    w.Slider1_Scroll();
    const QImage bare = rgb(w.VideoCapX1->CurrentPicture());
    ASSERT_EQ(readFrameIndex(bare), 7);

    const QImage expected[] = {bare.mirrored(true, false), bare.mirrored(false, true), bare.mirrored(true, true), bare};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        w.Flip_Click();
        EXPECT_EQ(rgb(w.VideoCapX1->CurrentPicture()), expected[i]);
    }

    // Raw mode reopens the video on the bare path at the same frame, flipped or not.
    w.Flip_Click();
    w.dontusefilter->setChecked(true);
    EXPECT_EQ(w.Slider1->value(), 7);
    EXPECT_EQ(rgb(w.VideoCapX1->CurrentPicture()), bare);
    w.dontusefilter->setChecked(false);
    EXPECT_EQ(rgb(w.VideoCapX1->CurrentPicture()), expected[0]);
}

} // namespace
} // namespace kestrova::test
