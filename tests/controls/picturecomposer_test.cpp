#include "controls/displayscaler.h"
#include "controls/picturecomposer.h"

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

// A 4x2 frame, grey but for a red marker in its top-left pixel.
QImage markedFrame()
{
    QImage frame(4, 2, QImage::Format_RGB32);
    frame.fill(Qt::gray);
    frame.setPixel(0, 0, qRgb(255, 0, 0));
    return frame;
}

QPoint find(const QImage& picture, QRgb colour)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) == colour)
                return {x, y};
    return {-1, -1};
}

} // namespace

// The video flips; the overlay laid on top stays where it was put.
TEST(PictureComposer, FlipsTheFrameButNotTheOverlay)
{
    struct Case {
        FlipMode flip;
        QPoint marker;
    };
    const Case cases[] = {{FlipMode::None, {0, 0}}, {FlipMode::LeftRight, {3, 0}},
                          {FlipMode::UpsideDown, {0, 1}}, {FlipMode::Both, {3, 1}}};
    QImage overlay(2, 1, QImage::Format_RGB32);
    overlay.fill(Qt::white);
    overlay.setPixel(1, 0, qRgb(0, 0, 255));
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.flip));
        Composition composition;
        composition.flip = c.flip;
        composition.overlay = overlay;
        composition.overlayAt = {1, 1};
        const QImage picture = composePicture(markedFrame(), composition);
        ASSERT_EQ(picture.format(), QImage::Format_RGB32);
        EXPECT_EQ(find(picture, qRgb(255, 0, 0)), c.marker);
        EXPECT_EQ(find(picture, qRgb(0, 0, 255)), QPoint(2, 1));
    }
}

TEST(PictureComposer, ColourNumbersAreBlueGreenRed)
{
    EXPECT_EQ(rgbOfColourNumber(0x0000FF), qRgb(255, 0, 0));
    EXPECT_EQ(rgbOfColourNumber(0xFF0000), qRgb(0, 0, 255));
    EXPECT_EQ(rgbOfColourNumber(0x123456), qRgb(0x56, 0x34, 0x12));
}

// A player's picture keeps its shape in any box, centred; a box of its shape (give or take a
// pixel's rounding) is filled exactly, as is a box without a picture.
TEST(PictureComposer, PictureRectKeepsThePicturesShapeCentredInTheBox)
{
    const struct {
        const char* name;
        QSize picture, box;
        QRect shown;
    } cases[] = {
        {"4:3 in a wider box", {320, 240}, {640, 240}, {160, 0, 320, 240}},
        {"16:9 in a taller box", {640, 360}, {320, 240}, {0, 30, 320, 180}},
        {"display size of 720x480 at 32:27 in a 4:3 box", {854, 480}, {640, 480}, {0, 60, 640, 360}},
        {"same shape, larger", {320, 240}, {640, 480}, {0, 0, 640, 480}},
        {"same shape but for rounding", {854, 480}, {853, 480}, {0, 0, 853, 480}},
        {"zero-sized box", {320, 240}, {0, 0}, {0, 0, 0, 0}},
        {"no video", {0, 0}, {640, 480}, {0, 0, 640, 480}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pictureRectIn(c.picture, c.box), c.shown) << c.name;
}

// The display scaler keeps the picture's content in place: left half red, right half blue.
TEST(DisplayScaler, ScalesToTheShownSize)
{
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 240; ++y)
        for (int x = 160; x < 320; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));
    DisplayScaler scaler;
    for (const QSize size : {QSize(160, 120), QSize(641, 479), QSize(160, 120)}) {
        const QImage scaled = scaler.scale(picture, size);
        ASSERT_EQ(scaled.size(), size);
        EXPECT_EQ(scaled.pixel(size.width() / 8, size.height() / 2), qRgb(255, 0, 0));
        EXPECT_EQ(scaled.pixel(size.width() * 7 / 8, size.height() / 2), qRgb(0, 0, 255));
    }
    EXPECT_EQ(scaler.scale(picture, QSize()).cacheKey(), picture.cacheKey());

    // A picture handed in to draw into is the one returned (the canister keeps its own memory).
    QImage target(641, 479, QImage::Format_RGB32);
    const uchar* memory = target.constBits();
    const QImage into = scaledPicture(picture, QSize(641, 479), std::move(target));
    EXPECT_EQ(into.constBits(), memory);
    EXPECT_EQ(into.pixel(600, 240), qRgb(0, 0, 255));
}
