// Zoom of the players, camera views and canister picture in fixed steps, AutoZoom's fit to the
// Video Analysis panel, and Reset to the video's own size.
#include "app/form1.h"

#include "app/panelholder.h"
#include "app/twips.h"
#include "app/vbcompat.h"
#include "controls/videocapx.h"
#include "player/comparelogic.h"
#include "player/zoomlogic.h"

#include <QAction>
#include <QFrame>
#include <QLabel>

#include <algorithm>

namespace kestrova {

namespace {
// The zoom label fits its text, so the layout places it whole.
void showZoom(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}

QString zoomCaption(int level) { return "Zoom = " + numericText(level); }

// Applies the display size to the left player, its container and the camera views.
void applyDisplaySize(form1& w)
{
    w.VideoCapX1->SetDisplaySize(w.playerVideoWidth, w.playerVideoHeight);
    w.VideoCapX1->setWidth(toTwips(int(w.playerVideoWidth)));
    w.VideoCapX1->setHeight(toTwips(int(w.playerVideoHeight)));
    for (VideoCapX* camera : w.VideoCapX2) {
        camera->setWidth(w.VideoCapX1->Width());
        camera->setHeight(w.VideoCapX1->Height());
    }
    w.VideoCapX2[1]->setLeft(w.VideoCapX2[0]->Width());
}

// One zoom step of the players; the nudge bar's knob keeps its place relative to the new size.
// False when the step was refused (the size is at its limit).
bool applyZoomStep(form1& w, std::optional<DisplaySize> next, double knobFactor)
{
    if (!next)
        return false;
    w.playerVideoWidth = next->width;
    w.playerVideoHeight = next->height;
    applyDisplaySize(w);
    moveTwips(w.NudgePicture, long(roundHalfEven(leftTwips(w.NudgePicture) * knobFactor)), 0);
    if (!w.playing)
        w.refreshPlayer();
    return true;
}

// The part of the panel inside the window (pixels, the panel's own; the panel is laid out a
// little wider than the window's inside): in a comparison less the nudge bar's height, so the bar
// stays in sight under the pictures.
QSize visiblePanel(const form1& w, bool pair)
{
    const QWidget* panel = w.videoFrame;
    QRect shown = panel->rect() & w.rect().translated(-panel->mapTo(&w, QPoint()));
    if (pair)
        shown.setBottom(shown.bottom() - w.NudgeFrame->height());
    return shown.isValid() ? shown.size() : QSize(0, 0);
}

AutoZoomScene autoZoomScene(const form1& w, bool pair)
{
    AutoZoomScene scene;
    scene.display = {w.playerVideoWidth, w.playerVideoHeight};
    scene.level = w.zoomLevel;
    scene.pair = pair;
    scene.rightLeft = w.NudgePicture->x();
    scene.leftPicture = w.VideoCapX1->pictureDisplaySize();
    scene.rightPicture = w.VideoCapX3->pictureDisplaySize();
    scene.panel = w.videoFrame->size();
    scene.visible = visiblePanel(w, pair);
    return scene;
}

// How low a zoom out goes.
enum class OutFloor {
    LowestLevel,   // to the lowest level
    WhileCut,      // below it too while a picture lies partly outside the Video Analysis panel
    None,          // as far as the display shrinks: AutoZoom's steps to fit, which it has counted
};

bool takesStepOut(const form1& w, OutFloor floor)
{
    switch (floor) {
    case OutFloor::LowestLevel: return w.zoomLevel > kMinZoomLevel;
    case OutFloor::WhileCut: return zoomOutSteps(autoZoomScene(w, w.VideoCapX3->Visible()));
    case OutFloor::None: break;
    }
    return true;
}

// Zoom out up to `count` steps, each taken while `floor` allows it.
void zoomOutAbove(form1& w, int count, OutFloor floor)
{
    if (w.SStab->Tab() == 0 && w.filmStripMode) {
        w.filmZoom = "smaller";
        w.layoutFilmStrip();
        return;
    }
    int steps = 0;
    for (; steps < count && takesStepOut(w, floor); ++steps) {
        // The level moves even when the display is too small for the step.
        w.zoomLevel = levelDown(w.zoomLevel);
        w.zoomVideoOutStep();
    }
    w.Image1->resize(w.VideoCapX1->size());
    w.frm->resize(w.Image1->size());
    showZoom(w.ZoomText, zoomCaption(w.zoomLevel));
    w.Image1->setScaledContents(true);
    // The tail goes to the lowest level, and lower only with the picture.
    const int lowest = steps > 0 ? std::min(kMinZoomLevel, w.zoomLevel) : kMinZoomLevel;
    if (w.KiteTailExists)
        for (int i = 0; i < count && w.ImageZoomLevel > lowest; ++i) {
            w.ImageZoomLevel = levelDown(w.ImageZoomLevel);
            w.kiteTail.scaleAbout(kZoomOutFactor, leftTwips(w.Image1), topTwips(w.Image1));
        }
    w.showKiteTailLines();
    w.layoutNudgeBar();
}

} // namespace

void form1::ZoomIn_Click()
{
    int count = 1;
    zoomIn(count);
}

void form1::zoomout_Click()
{
    int count = 1;
    zoomOut(count);
}

void form1::ZoomInMenu_Click() { ZoomIn_Click(); }

void form1::ZoomOutMenu_Click() { zoomout_Click(); }

bool form1::zoomVideoInStep()
{
    return applyZoomStep(*this, zoomedIn({playerVideoWidth, playerVideoHeight}), kZoomInFactor);
}

bool form1::zoomVideoOutStep()
{
    return applyZoomStep(*this, zoomedOut({playerVideoWidth, playerVideoHeight}), kZoomOutFactor);
}

void form1::zoomIn(int& count)
{
    if (SStab->Tab() == 0 && filmStripMode) {
        filmZoom = "larger";
        layoutFilmStrip();
        return;
    }
    // A step past the largest display size is refused, and the level stays.
    int steps = 0;
    for (; steps < count && zoomVideoInStep(); ++steps)
        zoomLevel = levelUp(zoomLevel);
    if (SStab->Tab() == 2)
        return;
    layoutNudgeBar();
    Image1->setScaledContents(true);
    Image1->resize(VideoCapX1->size());
    frm->resize(Image1->size());
    showZoom(ZoomText, zoomCaption(zoomLevel));
    // The tail grows with the picture, one step for each step the picture took.
    if (KiteTailExists)
        for (int i = 0; i < steps; ++i) {
            kiteTail.scaleAbout(kZoomInFactor, leftTwips(Image1), topTwips(Image1));
            ImageZoomLevel = levelUp(ImageZoomLevel);
        }
    showKiteTailLines();
}

// On the Video Analysis panel a zoom out goes on below the lowest level while a picture is cut,
// as AutoZoom does.
void form1::zoomOut(int& count)
{
    zoomOutAbove(*this, count, SStab->Tab() == 1 ? OutFloor::WhileCut : OutFloor::LowestLevel);
}

void form1::autoZoomVideo()
{
    // With no video the player has no size to fit: the zoom stays where it is.
    if (lastVideoFile.isEmpty())
        return;
    VideoCapX1->hide();
    const bool rightShown = VideoCapX3->Visible();
    const bool analysis = SStab->Tab() == 1;
    if (analysis)
        VideoCapX3->hide();
    const AutoZoomPlan plan = planAutoZoom(autoZoomScene(*this, rightShown));
    for (int i = 0; i < plan.steps; ++i) {
        if (plan.way == AutoZoomWay::In)
            ZoomIn_Click();
        else
            zoomOutAbove(*this, 1, OutFloor::LowestLevel);
    }
    // Steps out for a picture that does not fit yet may pass the lowest level; below it, steps in
    // take the pictures to the largest size at which they lie whole.
    if (plan.fitSteps > 0)
        zoomOutAbove(*this, plan.fitSteps, OutFloor::None);
    for (int i = 0; i < plan.growSteps; ++i)
        ZoomIn_Click();
    VideoCapX1->show();
    if (analysis)
        VideoCapX3->setVisible(rightShown);
    layoutNudgeBar();
}

form1::ZoomView form1::zoomView() const
{
    return {zoomLevel, ImageZoomLevel, Image1->size(), Image1->hasScaledContents(), frm->size(), ZoomText->text()};
}

// The players' display size is not part of it: an export leaves it alone.
void form1::showZoomView(const ZoomView& view)
{
    zoomLevel = view.level;
    ImageZoomLevel = view.imageLevel;
    Image1->setScaledContents(view.stretched);
    Image1->resize(view.picture);
    frm->resize(view.panFrame);
    showZoom(ZoomText, view.caption);
}

void form1::AutoZoomMenu_Click()
{
    if (AutoZoomMenu->isChecked()) {
        AutoZoomMenu->setChecked(false);
        imagereset_Click();
    } else {
        AutoZoomMenu->setChecked(true);
    }
    Form_Resize();
}

void form1::imagereset_Click()
{
    const int panel = SStab->Tab();
    if (panel == 0 && filmStripMode)
        return;
    clearKiteTail();
    zoomLevel = 1;
    showZoom(ZoomText, "Zoom = 1");
    playerVideoWidth = origVidWidth;
    playerVideoHeight = origVidHeight;
    applyDisplaySize(*this);
    Image1->resize(VideoCapX1->size());
    moveTwips(NudgePicture, VideoCapX1->Width(), 0);
    if (panel == 1 || panel == 2)
        layoutNudgeBar();
    if (VideoCapX3->Visible()) {
        moveTwips(NudgeFrame, leftTwips(NudgeFrame), VideoCapX1->Height());
        setWidthTwips(NudgeFrame, 2 * VideoCapX1->Width());
        moveTwips(NudgePicture, VideoCapX1->Width(), 0);
        offsetX3 = rightPlayerOffset(VideoCapX3->x(), VideoCapX3->width(), origVidWidth);
    }
    if (panel == 1 && !playing)
        refreshPlayer();
    moveTwips(frm, defaultImageLeft, defaultImageTop);
    Image1->setScaledContents(false);
    Image1->resize(VideoCapX1->size());
    if (!filmStripMode)
        frm->resize(Image1->size());
    ImageZoomLevel = 1;
    showZoom(ZoomText, zoomCaption(ImageZoomLevel));
    if (AutoZoomMenu->isChecked()) {
        if (panel == 1)
            autoZoomVideo();
        else if (panel == 2)
            autoZoomCapture();
    }
}

} // namespace kestrova
