// A 16:9 picture composed onto a 4:3 export or lesson frame keeps its shape: it is letterboxed,
// never stretched, in every layout.
#include "controls/framesource.h"
#include "export/exportcanvas.h"
#include "lessons/lessoncomposer.h"

#include "support/testvideo.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kestrova;
using namespace kestrova::test;

namespace {

constexpr QSize kFourByThree(720, 480);

QImage blackCanvas()
{
    QImage canvas(kFourByThree, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    return canvas;
}

QImage exported(ExportFrameInput in) { return composeExportFrame(in, kFourByThree, true); }

} // namespace

TEST(PictureShape, AWideDiscStaysRoundInExportAndLessonFrames)
{
    const std::unique_ptr<FrameSource> source = openFrameSource(makeWideDiscClip());
    ASSERT_TRUE(source);
    const QImage wide = source->frame(0);
    ASSERT_NEAR(double(wide.width()) / wide.height(), 16.0 / 9, 0.01);
    const QRect left(0, 0, 360, 480), right(360, 0, 360, 480);

    const struct {
        const char* name;
        std::function<QImage()> compose;
        QList<QRect> discsIn;   // each holds one whole disc
    } cases[] = {
        {"export of the left video", [&] {
             ExportFrameInput in;
             in.source = ExportFrameInput::Source::LeftVideo;
             in.left = wide;
             return exported(in);
         }, {QRect(QPoint(), kFourByThree)}},
        {"export side by side", [&] {
             ExportFrameInput in;
             in.source = ExportFrameInput::Source::Comparison;
             in.left = in.right = wide;
             in.layout = ComparisonLayout::SideBySide50;
             return exported(in);
         }, {left, right}},
        {"lesson of one video", [&] {
             QImage canvas = blackCanvas();
             long last1 = -1, last3 = -1;
             LessonComposeInput in;
             in.outputWidth = kFourByThree.width();
             in.leftVideoWidth = wide.width();
             in.leftPicture = [&] { return wide; };
             in.rightPicture = [] { return QImage(); };
             composeLessonFrame(canvas, last1, last3, in);
             return canvas;
         }, {QRect(QPoint(), kFourByThree)}},
        {"lesson side by side", [&] {
             QImage canvas = blackCanvas();
             paintSideBySide(canvas, wide, wide, false, true);
             return canvas;
         }, {left, right}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage frame = c.compose();
        ASSERT_EQ(frame.size(), kFourByThree);
        for (const QRect& area : c.discsIn) {
            const QRect disc = brightBounds(frame.copy(area));
            ASSERT_FALSE(disc.isEmpty());
            EXPECT_NEAR(double(disc.width()) / disc.height(), 1.0, 0.04) << disc.width() << "x" << disc.height();
        }
    }
}
