#include "lessons/lessoncomposer.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// Pictures of the canvas's shape fill their places; other shapes are centred (see below).
QImage solid(QColor colour, int w = 360, int h = 240)
{
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

QImage blackCanvas()
{
    QImage canvas(720, 480, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    return canvas;
}

struct Probe { int x, y; QColor colour; };

struct LayoutCase {
    const char* name;
    LessonLayout layout;
    bool rightVisible;
    std::vector<Probe> probes;   // on a 720 x 480 canvas: red = left player, blue = right
};

class ComposeLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ComposeLayouts, PlacesThePlayersPictures)
{
    const LayoutCase& c = GetParam();
    QImage canvas = blackCanvas();
    long last1 = -1, last3 = -1;
    LessonComposeInput in;
    in.layout = c.layout;
    in.rightVisible = c.rightVisible;
    in.slider1 = 5;
    in.slider3 = 9;
    in.outputWidth = 720;
    in.leftVideoWidth = 320;
    in.leftPicture = [] { return solid(Qt::red); };
    in.rightPicture = [] { return solid(Qt::blue); };
    composeLessonFrame(canvas, last1, last3, in);
    ASSERT_EQ(canvas.size(), QSize(720, 480));
    for (const Probe& p : c.probes)
        EXPECT_EQ(canvas.pixelColor(p.x, p.y), p.colour) << c.name << " at " << p.x << "," << p.y;
}

const QColor red = Qt::red, blue = Qt::blue, black = Qt::black;

INSTANTIATE_TEST_SUITE_P(Lesson, ComposeLayouts, ::testing::Values(
    // One player scaled over the whole canvas.
    LayoutCase{"one", {false, true, false, false, true}, false, {{5, 5, red}, {715, 475, red}}},
    // Both asked for but the right player hidden: the left one alone.
    LayoutCase{"one, swap without right", {true, true, false, false, true}, false, {{5, 5, red}, {700, 400, red}}},
    // Swap with one player: the right one.
    LayoutCase{"one swapped", {true, false, false, false, true}, true, {{5, 5, blue}, {700, 400, blue}}},
    // Inset from two thirds across, 40 % of the canvas, its last fifteenth cut off.
    LayoutCase{"inset", {false, true, false, false, true}, true,
               {{5, 5, red}, {475, 5, red}, {485, 5, blue}, {715, 185, blue}, {485, 197, red}, {700, 400, red}}},
    LayoutCase{"inset swapped", {true, true, false, false, true}, true, {{5, 5, blue}, {485, 5, red}}},
    // Side by side, centred: the middle half of the height; top and bottom quarters keep the background.
    LayoutCase{"side by side centred", {false, true, true, false, true}, true,
               {{5, 115, black}, {5, 125, red}, {355, 350, red}, {365, 125, blue}, {715, 355, blue}, {5, 365, black}}},
    LayoutCase{"side by side top", {false, true, true, false, false}, true,
               {{5, 5, red}, {365, 5, blue}, {5, 245, black}}},
    // Zoom: two thirds in size from 15 % down, cropped; the right one covers from the middle on.
    LayoutCase{"zoom centred", {false, true, true, true, true}, true,
               {{5, 68, black}, {5, 76, red}, {355, 76, red}, {365, 76, blue}, {715, 360, blue}, {5, 380, black}}},
    LayoutCase{"zoom swapped, top", {true, true, true, true, false}, true, {{5, 5, blue}, {365, 5, red}, {5, 305, black}}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(LessonCompose, TakesPicturesOnlyWhenASliderMoved)
{
    int taken = 0;
    LessonComposeInput in;
    in.rightVisible = true;
    in.outputWidth = 720;
    in.leftVideoWidth = 320;
    in.leftPicture = [&] { ++taken; return solid(Qt::red); };
    in.rightPicture = [&] { ++taken; return solid(Qt::blue); };
    QImage canvas = blackCanvas();
    long last1 = -1, last3 = -1;
    composeLessonFrame(canvas, last1, last3, in);
    EXPECT_EQ(taken, 2);
    composeLessonFrame(canvas, last1, last3, in);
    EXPECT_EQ(taken, 2);
    in.slider3 = 1;   // only the right slider: both pictures again
    composeLessonFrame(canvas, last1, last3, in);
    EXPECT_EQ(taken, 4);
    EXPECT_EQ(last3, 1);
}

TEST(LessonCompose, OnePlayerAtItsOwnWidthIsTheFrameItself)
{
    LessonComposeInput in;
    in.layout.both = false;
    in.slider1 = 7;
    in.outputWidth = 360;
    in.leftVideoWidth = 360;
    in.leftPicture = [] { return solid(Qt::green); };
    QImage canvas = blackCanvas();
    long last1 = -1, last3 = -1;
    composeLessonFrame(canvas, last1, last3, in);
    EXPECT_EQ(canvas.size(), QSize(360, 240));
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(last1, 7);

    // Scaled, the remembered value stays, so the next pass paints again.
    in.outputWidth = 720;
    QImage scaled = blackCanvas();
    long scaledLast = -1;
    composeLessonFrame(scaled, scaledLast, last3, in);
    EXPECT_EQ(scaled.pixelColor(715, 475), QColor(Qt::green));
    EXPECT_EQ(scaledLast, -1);
}

TEST(LessonCompose, APlayerWithoutPictureLeavesTheCanvas)
{
    LessonComposeInput in;
    in.layout.both = false;
    in.outputWidth = 720;
    in.leftVideoWidth = 320;
    in.leftPicture = [] { return QImage(); };
    QImage canvas = blackCanvas();
    long last1 = -1, last3 = -1;
    composeLessonFrame(canvas, last1, last3, in);
    EXPECT_EQ(canvas.size(), QSize(720, 480));
    EXPECT_EQ(canvas.pixelColor(300, 300), QColor(Qt::black));
}

} // namespace
} // namespace kestrova
