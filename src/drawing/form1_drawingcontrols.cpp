// The drawing tools' controls beyond the tool row the frame builds: the extra tool bar, the
// hidden option buttons, the colour palette, the drag timer, and what each control runs.
#include "app/form1.h"

#include "app/namedwidgets.h"
#include "app/pictureform.h"
#include "app/vbcompat.h"
#include "controls/videocapx.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace kestrova {

namespace {
// A label has no click signal: a release over it runs the action.
class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()> action, QEvent::Type on = QEvent::MouseButtonRelease)
        : QObject(parent), action_(std::move(action)), on_(on)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == on_)
            action_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
    QEvent::Type on_;
};

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QString& tip, long left)
{
    return pushButton(parent, name, caption, tip, left, 30, 450, 300);
}

// A button of the extra tool bar: its picture and its tool tip.
QPushButton* extraTool(QWidget* parent, const QString& name, const QString& picture, const QString& tip, long left)
{
    return pictureButton(parent, name, buttonPicture(picture), tip, left, 30, 450, 300);
}

struct ExtraTool { const char* picture; const char* tip; };
const ExtraTool kExtraTools[] = {
    {"grid", "Grid"},
    {"circline", "Face-On"},
    {"freehand", "Free Hand Drawing"},
    {"arrowleft", "Arrow"},
    {"angle", "Angle Measurement"},
    {"arrowright", "Arrow"},
    {"clock", "Clock Face"},
};
} // namespace

void form1::buildDrawingControls()
{
    Timer4 = new QTimer(this);
    Timer4->setObjectName("Timer4");
    Timer4->setInterval(20);
    connect(Timer4, &QTimer::timeout, this, [this] { Timer4_Timer(); });
    frameGen[3]->setProperty("Tag", QStringLiteral("0"));

    // The extra tool bar drops below the tool row (a row lower than the palette) from the
    // "More tools..." button.
    extraToolBar = new QFrame(centralWidget());
    extraToolBar->setObjectName("frameGen(4)");
    extraToolBar->setFrameShape(QFrame::Box);
    extraToolBar->setAutoFillBackground(true);
    placeTwips(extraToolBar, leftTwips(dtoolsframe) + leftTwips(LineButton), 720, 8 * 480 + 60, 360);
    extraToolBar->hide();
    for (int i = 0; i < int(DrawGridOrBox.size()); ++i) {
        DrawGridOrBox[i] = extraTool(extraToolBar, QString("DrawGridOrBox(%1)").arg(i), kExtraTools[i].picture,
                                     kExtraTools[i].tip, 30 + i * 480);
        connect(DrawGridOrBox[i], &QPushButton::clicked, this, [this, i] { DrawGridOrBox_Click(i); });
    }
    RedoButton = extraTool(extraToolBar, "RedoButton", "redo", "Redraw Erased Line or Shape", 30 + 7 * 480);
    connect(RedoButton, &QPushButton::clicked, this, [this] { RedoButton_Click(); });
    connect(LineButton, &QPushButton::clicked, this, [this] { LineButton_Click(); });

    // One tool button is selected at a time; a button's action runs when it becomes selected.
    CircLineOpt = button(extraToolBar, "CircLineOpt", "Circline", "Angle Measurement Tool", 0);
    NoToolOpt = button(extraToolBar, "NoToolOpt", "None", "", 0);
    toolOptions = new QButtonGroup(this);
    const std::pair<QPushButton*, void (form1::*)()> options[] = {
        {StepOpt, &form1::StepOpt_Click}, {PanOpt, nullptr},
        {LineOpt, &form1::LineMenu_Click}, {SquareOpt, &form1::SquareMenu_Click},
        {CircleOpt, &form1::CircleMenu_Click}, {AngleOpt, &form1::anglemenu_Click},
        {CircLineOpt, &form1::CircLineOpt_Click}, {NoToolOpt, nullptr},
    };
    for (const auto& [option, click] : options) {
        option->setCheckable(true);
        toolOptions->addButton(option);
        if (click)
            connect(option, &QPushButton::toggled, this, [this, click = click](bool on) {
                if (on)
                    (this->*click)();
            });
    }
    CircLineOpt->hide();
    NoToolOpt->hide();

    // The palette opens below the colour swatch; a colour closes it.
    ColorPalette->setParent(centralWidget());
    placeTwips(ColorPalette, leftTwips(dtoolsframe) + leftTwips(LineWidthText), 360, 6 * 300 + 60, 360);
    ColorPalette->hide();
    ColorPalette->setEnabled(false);
    for (int i = 0; i < int(kPalette.size()); ++i) {
        auto* b = button(ColorPalette, kPalette[i].button, "", "", 30 + i * 300);
        setWidthTwips(b, 270);
        // A border of its own makes the face one flat colour instead of the style's gradient.
        b->setStyleSheet(QString("QPushButton { background-color: %1; border: 1px solid #808080; }"
                                 "QPushButton:pressed { border: 2px inset #404040; }")
                             .arg(colorFromBgr(unsigned(kPalette[i].face)).name()));
        colourButtons[i] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { colourOpt_Click(i); });
    }
    LineWidthText->setToolTip("Select Active Color for shapes, text, and kite tails");
    LineWidthText->installEventFilter(new ClickFilter(this, [this] { LineWidthText_Click(); }));

    connect(OpenText, &QPushButton::clicked, this, [this] { OpenText_Click(); });
    connect(UndoOpt, &QPushButton::clicked, this, [this] { UndoOpt_Click(); });
    connect(ClearOpt, &QPushButton::clicked, this, [this] { ClearOpt_Click(); });
    connect(StopWatch, &QCheckBox::toggled, this, [this] { StopWatch_Click(); });

    // Texts on the overlay are sized for the left player's size on the screen: a new size draws
    // them anew.
    VideoCapX1->installEventFilter(new ClickFilter(this, [this] {
        if (overlay.lastDrawn())
            refreshPicturebox();
    }, QEvent::Resize));
    sizeOverlayCanvas();
    connectPointerInput();
    buildKiteTailControls();
}

} // namespace kestrova
