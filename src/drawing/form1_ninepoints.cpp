// Nine Points: nine pictures of a golf swing, from Mark In to past impact, laid out as a film
// strip on the Film Canister panel; and the start of the outside sports radar program.
#include "app/form1.h"

#include "app/panelholder.h"
#include "app/services.h"
#include "app/twips.h"
#include "controls/videocapx.h"
#include "drawing/ninepoints.h"
#include "drawing/radarlaunch.h"
#include "player/scrollselection.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace kestrova {

namespace {
// A canister slot filled with a grabbed picture, a third of the window wide with its proportions
// kept (a picture that could not be grabbed keeps the slot's former picture and size).
void fillNinePointSlot(CanisterSlot& slot, QLabel* label, const QImage& grabbed, double widthTwips)
{
    if (!grabbed.isNull()) {
        slot.picture = grabbed.convertToFormat(QImage::Format_RGB32);
        slot.naturalSize = grabbed.size();
    }
    slot.taken = true;
    slot.visible = true;
    const QSize natural = slot.picture.size();
    if (natural.width() > 0)
        slot.place = QRectF(0, 0, widthTwips, widthTwips * natural.height() / natural.width());
    label->setPixmap(QPixmap::fromImage(slot.picture));
    label->setScaledContents(true);
    label->resize(toPixels(long(slot.place.width())), toPixels(long(slot.place.height())));
    label->show();
}
} // namespace

void form1::NinePoints_Click()
{
    const NinePointsFrames points = ninePointFrames(markin, markout, Slider1->maximum());
    if (!points.refusal.isEmpty()) {
        MsgBox(points.refusal, vbOKOnly, QString(), this);
        return;
    }
    if (playing)
        Pause_Click();
    if (SStab->Tab() != 1)
        Option1[1]->setChecked(true);
    if (MsgBox(kNinePointsQuestion, vbOKCancel, vendorProduct, this) != vbOK)
        return;
    clearFilmCanister();

    const double third = double(toTwips(width())) / 3;
    for (size_t i = 0; i < points.frames.size(); ++i) {
        Slider1->setValue(int(points.frames[i]));
        Slider1_Scroll();
        fillNinePointSlot(canister.slotForLoad(int(i)), FilmStrip[i], VideoCapX1->CurrentPicture(), third);
    }
    const int count = int(points.frames.size());
    canister.setCounts(count, count);
    filmStripThumb = canister.slot(0).place.size();

    // The canister is current: the switch must not reload it from the video.
    somethingchanged = false;
    Option1[0]->setChecked(true);
    HScroll1Selection->setSelectRange(false);
    HScroll1->setMaximum(count - 1);
    HScroll1->setValue(0);
    filmStripCount = fsnumframes = count;
    autoreverseStop = count - 1;
    Image1->hide();
    filmStripMode = false;
    FilmStripMenu_Click();
    // The next visit to the canister loads it from the marks again.
    somethingchanged = true;
    if (HScroll1->isVisible())
        HScroll1->setFocus();
}

void form1::SportsSensor_Click() { launchSportsRadar(); }

} // namespace kestrova
