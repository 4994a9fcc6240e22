/*
 * Builds the speed result window and the one-number windows, both with fixed sizes and positions
 * worked out in code. Speedmsg keeps its widgets as public members so that the caller can fill in
 * the result, and passes saving on to the owning form. showNumberForm builds its window on the
 * stack from a layout, runs it modally and leaves the judgement of the entered text to the
 * layout's callback.
 */
#include "drawing/speedform.h"

#include "app/form1.h"
#include "app/namedwidgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kestrova {

namespace {
// CustomizeWindowHint switches off the default title bar hints, so just the title and the close
// button asked for here remain.
constexpr Qt::WindowFlags kFixedDialog =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
} // namespace

Speedmsg::Speedmsg(form1& owner) : QDialog(&owner, kFixedDialog), owner_(owner)
{
    setObjectName("Speedmsg");
    setWindowTitle("Calculate Speed");
    setFixedSize(toPixels(4200), toPixels(1800));
    Label1 = placed(new QLabel("SPEED IN MPH =", this), "Label1", 240, 240, 2040, 360);
    pitchspeed = placed(new QLabel(this), "pitchspeed", 2400, 240, 1560, 360);
    QFont bold = pitchspeed->font();
    bold.setBold(true);
    Label1->setFont(bold);
    pitchspeed->setFont(bold);
    SaveTextVideo = placed(new QPushButton("Save in Video", this), "SaveTextVideo", 240, 960, 1800, 480);
    Exit = placed(new QPushButton("Exit", this), "Exit", 2160, 960, 1800, 480);
    connect(SaveTextVideo, &QPushButton::clicked, this, [this] { SaveTextVideo_Click(); });
    connect(Exit, &QPushButton::clicked, this, [this] { Exit_Click(); });
}

void Speedmsg::SaveTextVideo_Click()
{
    // The form saves first, while the window is still open; accept then closes it.
    owner_.saveSpeedInVideo();
    accept();
}

void Speedmsg::Exit_Click() { reject(); }

void showNumberForm(QWidget* parent, const NumberFormLayout& layout)
{
    QDialog window(parent, kFixedDialog);
    window.setObjectName(layout.name);
    window.setWindowTitle(layout.caption);
    long top = 120;
    for (const QString& text : layout.labels) {
        auto* label = placed(new QLabel(text, &window), "Label", 240, top, 4320, 480);
        label->setWordWrap(true);
        // Labels are 480 high and 540 apart. Two labels stand at 120 and 660, which puts the box
        // at 1200.
        top += 540;
    }
    auto* box = placed(new QLineEdit(layout.shown, &window), layout.boxName, 240, top, 1800, 330);
    // The button is 90 taller than the box, so starting 45 higher centres the two on one line.
    auto* ok = placed(new QPushButton("OK", &window), layout.okName, 2400, top - 45, 1200, 420);
    ok->setDefault(true);
    window.setFixedSize(toPixels(4800), toPixels(top + 840));
    // Capturing locals by reference works because exec below blocks until the window closes, and
    // the connection ends with the window. When take returns false the window stays open with the
    // text still in the box.
    QObject::connect(ok, &QPushButton::clicked, &window, [&] {
        if (layout.take(box->text()))
            window.accept();
    });
    window.exec();
}

} // namespace kestrova
