// The Film Canister's controls on the main window: the 101 picture slots, the frame-skipping
// label, the slider's selection, the skip factor's box and bar, and what their events run.
#include "app/form1.h"

#include "app/twips.h"
#include "player/scrollselection.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace kestrova {

void form1::buildCanisterControls()
{
    for (int i = 0; i < int(FilmStrip.size()); ++i) {
        QLabel* slot = new QLabel(frm);
        slot->setObjectName(QString("FilmStrip(%1)").arg(i));
        // A slot holds its picture at the size it is shown, or larger: it is always drawn scaled.
        slot->setScaledContents(true);
        if (i == 0)
            placeTwips(slot, 720, 120, 1455, 1095);
        else
            placeTwips(slot, 0, 0, 1095, 735);
        slot->hide();
        FilmStrip[size_t(i)] = slot;
    }
    filmStripThumb = QSizeF(1455, 1095);

    FrameSkipping = new QLabel("Target frame rate = 32 milliseconds", Frame11);
    FrameSkipping->setObjectName("FrameSkipping");
    placeTwips(FrameSkipping, 6450, 480, 2700, 255);
    FrameSkipping->hide();

    FilmstripButton->setToolTip("Display Canister as a Film Strip");
    HScroll1Selection = new ScrollSelection(HScroll1);
    FilmSkip->setReadOnly(true);
    FilmSkip->setAlignment(Qt::AlignCenter);
    FilmSkipScroll->setRange(2, 50);
    FilmSkipScroll->setValue(50);

    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(HScroll1Selection, &ScrollSelection::Scroll, this, [this] { HScroll1_scroll(); });
    connect(FilmSkipScroll, &QScrollBar::valueChanged, this, [this] { FilmSkipScroll_Change(); });
    connect(LoadCan, &QPushButton::clicked, this, [this] { LoadCan_Click(); });
    connect(FilmstripButton, &QPushButton::clicked, this, [this] { FilmstripButton_Click(); });
}

} // namespace kestrova
