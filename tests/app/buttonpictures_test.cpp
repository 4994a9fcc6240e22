/*
 * Checks that the main window's buttons carry pictures in place of short captions, and that the
 * stored pictures draw something. The tests of the window call start() for the form and reach its
 * controls by object name or as members; the test of the stored pictures needs no form. Both kinds
 * share draws(), which renders an icon and compares it with a blank image. Palette colours and the
 * check box are tested on the widgets themselves, by a grabbed image and a simulated mouse click.
 */
#include "app/pictureform.h"
#include "app/vbcompat.h"

#include "formfixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDirIterator>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace kestrova;

namespace {

// True when the picture leaves at least one pixel of a blank (transparent) image drawn.
bool draws(const QIcon& picture, int size)
{
    QImage blank(size, size, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    QImage drawn = picture.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The size is compared before the pixels because images of unequal size also count as
    // different: a picture that came out smaller than asked would otherwise pass even if wholly
    // transparent. Both images have the same format for the same reason. A null icon gives a null
    // image and so returns false.
    return !drawn.isNull() && drawn.size() == blank.size() && drawn != blank;
}

// The picture buttons of the main window and its panels, with the tips they show.
const struct { const char* name; const char* tip; } kPictureButtons[] = {
    {"videoOpenFile", "Open a video file "},
    {"SaveVideo", "Save current selection as images or as a new video file"},
    {"compare", "Compare two videos"},
    {"StepOpt", "Video Step Tool"},
    {"PanOpt", "Pan"},
    {"LineOpt", "Line Tool"},
    {"LineButton", "More tools..."},
    {"SquareOpt", "Rectangle"},
    {"CircleOpt", "Circle Tool"},
    {"AngleOpt", "Angle Measurement Tool"},
    {"OpenText", "Overlay text on top of video"},
    {"UndoOpt", "Erase Last Line or Shape Drawn"},
    {"ClearOpt", "Erase All Lines and Shapes"},
    {"StopWatch", "Display Elapsed Time from Mark In"},
    {"DrawGridOrBox(0)", "Grid"},
    {"DrawGridOrBox(1)", "Face-On"},
    {"DrawGridOrBox(2)", "Free Hand Drawing"},
    {"DrawGridOrBox(3)", "Arrow"},
    {"DrawGridOrBox(4)", "Angle Measurement"},
    {"DrawGridOrBox(5)", "Arrow"},
    {"DrawGridOrBox(6)", "Clock Face"},
    {"RedoButton", "Redraw Erased Line or Shape"},
    {"FilmstripButton", "Display Canister as a Film Strip"},
    {"kiteTailOpt", "Enter new kite tail data points."},
    {"ZoomIn", "Zoom In (Larger)"},
    {"ZoomOut", "Zoom out (Smaller)"},
    {"FullScreen1", "Full Screen View - Click Mouse or press ALT-TAB keys to restore normal view"},
    {"Flip", "Flip Video Horizontally"},
    {"trim", "Trim the video to the currently selected length."},
    {"deinterlace", "Deinterlace Video"},
    {"dontusefilter", "Raw video player mode - smooth playback but no drawing tools"},
    {"LoadCan", "(Re)Load Film Canister (100 frames max)"},
    {"Command4", "Overlay Videos"},
    {"Pause", "Play/Stop"},
    {"Slower", "Step Backward/Slow Down"},
    {"Faster", "Step Forward/Speed Up"},
    {"Direction", "Reverse Direction"},
    {"AutoReverse", "Select a range within the video file"},
    {"jumpstart", "Go to the Begin point"},
    {"JumpStop", "Go to the End point"},
    {"PreviousClip", "Select the previous clip"},
    {"NextClip", "Select the next clip"},
};

using ButtonPictures = kestrova::test::StartedForm;

} // namespace

TEST_F(ButtonPictures, NoButtonKeepsAShortCaption)
{
    form1& w = start();
    for (const QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
        // findChildren searches the whole object tree, so it also reaches buttons in dialogs that
        // have the main window as parent; window() tells those apart.
        if (b->window() != &w)
            continue;   // other windows' buttons, such as "OK"
        const QString text = b->text();
        bool digits = false;
        text.toInt(&digits);   // the comparison options are captioned "1" to "4"
        // A caption passes when it is empty, has at least three characters or reads as a whole
        // number. "1" passes as a number despite its length, while a two-letter caption such as
        // "Go" would fail.
        EXPECT_TRUE(text.isEmpty() || text.size() > 2 || digits) << b->objectName().toStdString() << " \""
                                                                  << text.toStdString() << "\"";
    }
}

TEST_F(ButtonPictures, EachPictureButtonDrawsItsPictureAndShowsItsTip)
{
    form1& w = start();
    for (const auto& row : kPictureButtons) {
        SCOPED_TRACE(row.name);
        const auto* b = w.findChild<QAbstractButton*>(row.name);
        // A missing button ends the test here, before the pointer is used, so the rows after it
        // are not tried; the other checks of a row let the loop go on.
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->text().isEmpty());
        EXPECT_FALSE(b->icon().isNull());
        // An icon can be non-null and still render nothing, so it is drawn too, at the size the
        // button uses.
        EXPECT_TRUE(draws(b->icon(), b->iconSize().width()));
        // The whole string is compared, so the space that ends the tip of videoOpenFile has to be
        // there.
        EXPECT_EQ(b->toolTip(), row.tip);
    }
}

TEST_F(ButtonPictures, EveryStoredPictureIsAValidDrawingAtSmallAndLargeSizes)
{
    int count = 0;
    // The count goes up after each file has been checked. It guards the loop: with no files found,
    // the body would never run and the test would pass without having looked at anything.
    for (QDirIterator it(":/pictures", {"*.svg"}, QDir::Files); it.hasNext(); ++count) {
        const QString file = it.next();
        SCOPED_TRACE(file.toStdString());
        const QIcon picture(file);
        ASSERT_FALSE(picture.isNull()) << "not a drawing the SVG engine reads";
        EXPECT_TRUE(draws(picture, 16));
        EXPECT_TRUE(draws(picture, 256));
    }
    EXPECT_GT(count, 0);

    const PictureForm store;
    for (const QIcon* picture : {&store.PlayImage, &store.StopImage, &store.FasterImage, &store.SlowerImage,
                                 &store.MarkInImage, &store.MarkOutImage, &store.MarkAllImage,
                                 &store.AutoReverseImage, &store.RecordImage, &store.ReverseImage,
                                 &store.createLibraryImage, &store.abortLibraryImage, &store.KiteImage,
                                 &store.NoKiteImage, &store.ClockImage})
        EXPECT_TRUE(draws(*picture, 24));
    // Each store picture is its own object, so a button's state can be told by identity.
    EXPECT_FALSE(samePicture(store.MarkInImage, store.MarkOutImage));
}

TEST_F(ButtonPictures, PaletteFacesShowTheirColoursAndTheSwatchItsTip)
{
    form1& w = start();
    EXPECT_EQ(w.LineWidthText->toolTip(), "Select Active Color for shapes, text, and kite tails");
    // Colours are written with blue in the high byte and red in the low one: 0x0000FF is full red,
    // 0xC00000 is a blue of 192, and 0x00FFFF is green plus red, which gives yellow.
    const struct { const char* name; unsigned face; } faces[] = {
        {"GreenOpt", 0x00C000}, {"RedOpt", 0x0000FF}, {"YellowOpt", 0x00FFFF},
        {"BlueOpt", 0xC00000}, {"BlackOpt", 0x000000}, {"GrayOpt", 0x404040},
    };
    for (const auto& f : faces) {
        auto* b = w.findChild<QPushButton*>(f.name);
        ASSERT_NE(b, nullptr) << f.name;
        // grab() renders the button without the window being shown. The centre pixel is read
        // because it lies away from the border, and it must match exactly.
        const QImage face = b->grab().toImage();
        EXPECT_EQ(face.pixelColor(face.rect().center()), colorFromBgr(f.face)) << f.name;
    }
}

TEST_F(ButtonPictures, APictureCheckBoxTicksOnAClickOnItsPicture)
{
    form1& w = start();
    w.show();
    // A click toggles the box, so it has to start unticked for the ticked state below to prove
    // anything.
    ASSERT_FALSE(w.StopWatch->isChecked());
    // A real mouse press is sent because a check box accepts one only inside its own hit area;
    // calling click() would toggle it without testing that the centre belongs to that area.
    QTest::mouseClick(w.StopWatch, Qt::LeftButton, {}, w.StopWatch->rect().center());
    EXPECT_TRUE(w.StopWatch->isChecked());
}
