/*
 * Stands in for the window so that the drawing code can be driven by gestures and checked without
 * one. A drag goes to the router, and the calls that come back through the three host interfaces
 * end in a log entry, a counter or a plain field that a test can read. Tests also set the window
 * state fields directly, and redrawState hands on their current values. The pixel helpers turn a
 * finished picture into values to compare, with alpha masked off.
 */
#pragma once
// The drawing core wired as the main window wires it, over fake players: one model, the tools,
// the history, the redraw and the pointer router, and a host that records the window steps.
#include "controls/fakevideocapx.h"
#include "drawing/drawinghistory.h"
#include "drawing/drawingtools.h"
#include "drawing/overlayredraw.h"
#include "drawing/pointerrouter.h"

#include <QImage>
#include <QSet>
#include <QStringList>

namespace kestrova::test {

class DrawingBench : public DrawingHost, public RedrawHost, public PointerHost {
public:
    DrawingBench()
    {
        left.script = {100, 4000, 320, 240};
        right.script = {100, 4000, 320, 240};
        left.OpenFile("left.avi");
        right.OpenFile("right.avi");
        model.resizeCanvas(320, 240);
    }

    // --- DrawingHost ---
    int panelIndex() const override { return panel; }
    bool playing() const override { return isPlaying; }
    bool singleStepping() const override { return stepping; }
    bool panSelected() const override { return panOn; }
    QImage clockPicture() const override { return clock; }
    QString angleText() const override { return texts.AngleText; }
    // Counted even when the overlay turns out empty. Tests also call it directly, as a timer tick
    // would.
    void redraw() override { ++redraws; overlay.refreshPicturebox(); }
    void saveCanState() override { log << "saveCanState"; }
    void restoreCanState() override { log << "restoreCanState"; }
    void stepForward() override { log << "stepForward"; }
    void stepBack() override { log << "stepBack"; }
    void startDragTimer() override { log << "Timer4 on"; }
    void stopDragTimer() override { log << "Timer4 off"; }
    void setGridMenuTick(bool ticked) override { gridTick = ticked; }
    void beep() override { log << "beep"; }
    void playOrStop() override { log << "playOrStop"; }
    void undo() override { history.UndoOpt_Click(); }
    void hideKiteTail() override { log << "hideKiteTail"; }
    void sendLineToCalibration(const LineItem& line) override
    {
        log << QString("calibration %1,%2-%3,%4").arg(line.X1).arg(line.Y1).arg(line.X2).arg(line.Y2);
    }
    // The text box raises its change action (a redraw) only on a real change.
    void setAngleText(const QString& text) override
    {
        // A null and an empty QString compare equal, so clearing the readout while it still has
        // its initial null value counts no write and no redraw. On a real change the text is
        // stored first, so overlayTexts already returns it during the redraw.
        if (text == texts.AngleText)
            return;
        texts.AngleText = text;
        ++angleTextWrites;
        redraw();
    }

    // --- RedrawHost ---
    State redrawState() const override
    {
        State s;
        s.panelIndex = panel;
        s.playing = isPlaying;
        s.lessonActive = lessonActive;
        s.lessonTag = lessonTag;
        s.style = style;
        // The method is const, which makes the fakes const here, while the views take plain
        // pointers. Writing through them is valid as long as the bench itself is not declared
        // const.
        s.views.VideoCapX1 = const_cast<FakeVideoCapX*>(&left);
        s.views.VideoCapX3 = const_cast<FakeVideoCapX*>(&right);
        s.views.VideoCapX3Visible = rightShown;
        s.views.VideoCapX2_0 = const_cast<FakeVideoCapX*>(&camera);
        s.views.origVidWidth = 320;
        s.views.origVidHeight = 240;
        s.views.origVid3Width = rightWidth;
        s.views.origVid3Height = 240;
        // In pixels: the right picture starts where the 320 pixel wide left one ends.
        // rightPlayerLeft gives the same edge in twips, 320 * 15 = 4800, so change the two
        // together.
        s.views.offsetX3 = 320;
        return s;
    }
    OverlayTexts overlayTexts() const override { return texts; }
    void refreshPlayer() override { ++playerRefreshes; }
    // The field starts at 0, so -1 shows that the call was made.
    void lessonPictureChanged() override { lessonSliders = -1; }

    // --- PointerHost ---
    int zoomLevel() const override { return zoom; }
    float rightPlayerLeft() const override { return 4800; }
    bool camera1FullScreen() const override { return camera.Tag == "full"; }
    void clearCamera1Tag() override { camera.Tag.clear(); }
    void focusSlider1() override { log << "focus Slider1"; }
    void focusSlider3() override { log << "focus Slider3"; }
    void setPlayer2Selected(bool selected) override { player2selected = selected; }

    // Gestures on a view: press, moves with the button held, release.
    void drag(PointerView view, QPointF from, std::initializer_list<QPointF> moves, QPointF to, int button = 1)
    {
        // Positions are in twips, 15 to a pixel. The release point is not sent as a move, so a
        // line that follows the pointer ends at the last move. An empty list gives a press and a
        // release with nothing between.
        router.mouseDown(view, button, 0, float(from.x()), float(from.y()));
        for (QPointF p : moves)
            router.mouseMove(view, button, 0, float(p.x()), float(p.y()));
        router.mouseUp(view, button, 0, float(to.x()), float(to.y()));
    }
    // Sends the end point as a move too, so the item reaches it before the button goes up.
    void drag(QPointF from, QPointF to) { drag(PointerView::LeftPlayer, from, {to}, to); }

    // Window state
    int panel = 1;
    bool isPlaying = false;
    bool stepping = false;
    bool panOn = false;
    bool rightShown = false;
    long rightWidth = 320;
    bool lessonActive = false;
    QString lessonTag;
    int zoom = 1;
    QImage clock;
    OverlayTexts texts{QString(), QString(), QString(), 12, 0x0000FF};
    OverlayStyle style{5, QString(), 240, 1.0, QPoint()};

    // What the window saw
    QStringList log;
    bool gridTick = false;
    bool player2selected = false;
    int redraws = 0;
    int angleTextWrites = 0;
    int playerRefreshes = 0;
    int lessonSliders = 0;

    // Members are initialised in the order they are declared, so the model must stay above the
    // objects that take it, and the tools and the history above the router.
    FakeVideoCapX left, right, camera;
    DrawingModel model;
    DrawingTools tools{model, *this};
    DrawingHistory history{model, *this};
    OverlayRedraw overlay{model, *this};
    PointerRouter router{model, tools, history, *this};
};

// Pixels of the picture (RGB, alpha ignored) that are not white.
inline QList<QPoint> inkedPixels(const QImage& picture)
{
    // A null picture has no rows and gives an empty list. Since alpha is ignored, a fully
    // transparent black pixel counts as inked.
    QList<QPoint> inked;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                inked << QPoint(x, y);
    return inked;
}

// The colours of the picture other than white: an aliased overlay holds only its items' colours.
inline QSet<QRgb> inkColours(const QImage& picture)
{
    QSet<QRgb> colours;
    for (QPoint p : inkedPixels(picture))
        colours.insert(picture.pixel(p) & 0xFFFFFF);
    return colours;
}

// Swaps the lowest and third bytes: 0x0000FF becomes 0xFF0000, while 0x00FF00 stays as it is. The
// alpha byte is 0, so compare the result with at() or inkColours, not with a raw pixel of an
// opaque picture.
inline QRgb rgbOf(long bgr) { return QRgb(((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF)); }

// Takes pixels, so divide a gesture's twips by 15 first. The point must lie inside the picture.
inline QRgb at(const QImage& picture, int x, int y) { return picture.pixel(x, y) & 0xFFFFFF; }

} // namespace kestrova::test
