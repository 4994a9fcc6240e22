/*
 * Measures a bowling ball's revolutions and speed from video frames that the user picks in the
 * main window's left player. Each opening clears the old results, then a first dial dot fixes the
 * start reading and the release frame, and a second dot gives the revolutions. The frame at the
 * arrow and the frame at the head pin then give two speeds over known lane distances. The steps
 * share the two click flags and three stored slider positions, so their order matters, and a step
 * taken too early is refused with a message. Saving hands the label texts to the left player as
 * text slots.
 */
#include "sports/bowlingdash.h"

#include "app/form1.h"
#include "app/pictureform.h"
#include "app/services.h"
#include "app/twips.h"
#include "app/vbcompat.h"
#include "controls/videocapx.h"
#include "player/positionslider.h"
#include "sports/bowlingspeed.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace kestrova {

// A QPointer turns null when the window is destroyed with its parent, so instance() then builds a
// new one instead of returning a dangling pointer.
QPointer<bowlingdash> bowlingdash::instance_;

namespace {

// Where each dot sits (left, top in twips inside Frame1).
constexpr std::array<QPoint, kDialDots> kDotPlaces{{
    {1250, 360}, {1400, 390}, {1545, 450}, {1680, 540}, {1780, 660}, {1820, 810},
    {1830, 960}, {1820, 1130}, {1760, 1280}, {1650, 1410}, {1530, 1505}, {1400, 1550},
    {1238, 1565}, {1080, 1550}, {940, 1480}, {810, 1380}, {700, 1260}, {655, 1130},
    {640, 960}, {655, 810}, {720, 660}, {810, 540}, {930, 450}, {1080, 370},
}};

// Where the column of buttons starts in the design (twips).
constexpr long kButtonLeft = 2280;

// The height a bold instruction needs when it wraps at `width` pixels.
int wrappedHeight(const QFont& font, const QString& text, int width)
{
    // The rectangle is far taller than any instruction, so only the width limits the text and the
    // returned height is that of all the wrapped lines.
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text).height();
}

// A dial dot: the filled round symbol in its colour, drawn as a picture the size the symbol
// takes in the font, so it is no caption that grows.
QPixmap dotPicture(const QFont& font, const QColor& colour)
{
    const QString symbol = QStringLiteral("\u25CF");
    const QFontMetrics metrics(font);
    QPixmap picture(metrics.horizontalAdvance(symbol), metrics.height());
    // A new QPixmap has undefined contents. The transparent fill also lets the dial's circle show
    // around the dot.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(picture.rect(), Qt::AlignCenter, symbol);
    return picture;
}

// The window is drawn about three eighths opaque, so the ball stays visible beneath it.
constexpr int kDashboardAlpha = 100;

// The dial's circle and cross lines, under the dots.
class DialFace : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The lines cross at 1320, 1080 twips, close to the middle of the ellipse: 720 + 1215 / 2
        // is about 1327 and 120 + 1935 / 2 about 1087.
        QPainter p(this);
        p.setPen(Qt::black);
        p.drawEllipse(QRect(toPixels(720), toPixels(120), toPixels(1215), toPixels(1935)));
        p.drawLine(toPixels(360), toPixels(1080), toPixels(2280), toPixels(1080));
        p.drawLine(toPixels(1320), toPixels(120), toPixels(1320), toPixels(2160));
    }
};

// Builds a child widget with its object name. The parent goes last because Qt's constructors take
// it after a caption, and it owns the widget from then on.
template <typename T, typename... Args>
T* named(QWidget* parent, const char* name, Args&&... args)
{
    T* w = new T(std::forward<Args>(args)..., parent);
    w->setObjectName(name);
    return w;
}

// An empty text field as wide as the design's left column; layOutForFont later replaces its width
// and, where needed, its place.
QLabel* resultLabel(QWidget* parent, const char* name, long top, long height)
{
    QLabel* label = named<QLabel>(parent, name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(label, 0, top, kButtonLeft, height);
    return label;
}

} // namespace

// There is one window, built on first use and reused afterwards. Once it exists, the owner passed
// in is not looked at.
bowlingdash* bowlingdash::instance(form1& owner)
{
    if (!instance_)
        instance_ = new bowlingdash(owner);
    return instance_;
}

// The main window is both the Qt parent and the source of the slider, the frame length and the
// player. The size set here is the design's; buildControls ends by replacing it with one that
// suits the font.
bowlingdash::bowlingdash(form1& owner) : QDialog(&owner), owner_(owner)
{
    setObjectName("bowlingdash");
    setWindowTitle("RPM & SPEED");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(toPixels(3045), toPixels(6405));
    buildControls();
}

void bowlingdash::buildControls()
{
    Frame1 = named<QFrame>(this, "Frame1");
    placeTwips(Frame1, 0, 0, 3045, 6405);
    // Disabling the frame also disables the dots and buttons inside it, until Form_Load enables
    // it.
    Frame1->setEnabled(false);
    // Created before the dots, since later siblings are stacked above earlier ones and the dots
    // must lie on top of the circle.
    auto* face = new DialFace(Frame1);
    placeTwips(face, 0, 0, 3045, 2280);

    QFont dotFont = font();
    dotFont.setPointSize(12);
    for (int i = 0; i < kDialDots; ++i) {
        QLabel* dot = new QLabel(Frame1);
        dot->setObjectName(QString("Label1(%1)").arg(i));
        dot->setFont(dotFont);
        Label1[size_t(i)] = dot;
        // Needs the label stored in Label1 and its font set, as the dot is drawn from that font.
        // The label takes the picture's size only after this.
        setDotColour(i, Qt::black);
        dot->adjustSize();
        dot->move(toPixels(kDotPlaces[size_t(i)].x()), toPixels(kDotPlaces[size_t(i)].y()));
        dot->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal, so presses on the dots are caught in eventFilter.
        dot->installEventFilter(this);
    }

    PictureForm* pictures = owner_.pictureForm();
    const auto stepButton = [&](const char* name, long left, const QIcon& icon) {
        QPushButton* b = named<QPushButton>(Frame1, name);
        b->setIcon(icon);
        // The icon is 8 pixels smaller than the button each way, which leaves room for the border.
        b->setIconSize(QSize(toPixels(1080) - 8, toPixels(480) - 8));
        placeTwips(b, left, 2400, 1080, 480);
        return b;
    };
    SlowerImage = stepButton("SlowerImage", 0, pictures->SlowerImage);
    PlayImage = stepButton("PlayImage", 960, pictures->PlayImage);
    FasterImage = stepButton("FasterImage", 1920, pictures->FasterImage);

    label2 = resultLabel(Frame1, "label2", 2880, 1215);
    Label4 = resultLabel(Frame1, "Label4", 4080, 495);
    Label5 = resultLabel(Frame1, "Label5", 4560, 495);
    Label3 = resultLabel(Frame1, "Label3", 5160, 615);

    const auto button = [](QWidget* parent, const char* name, const char* caption, long top) {
        QPushButton* b = named<QPushButton>(parent, name, caption);
        placeTwips(b, kButtonLeft, top, 735, 495);
        // Buttons in a QDialog are auto-default, so Enter could press one of these by accident.
        b->setAutoDefault(false);
        return b;
    };
    Command3 = button(Frame1, "Command3", "Release Speed", 3000);
    Command2 = button(Frame1, "Command2", "Ball Speed", 3600);
    // These three belong to the window and not to Frame1, so they work even while the frame is
    // disabled. Being created after it, they also lie above it, though it covers the whole window.
    reset = button(this, "reset", "Reset", 4200);
    SaveRpmVideo = button(this, "SaveRpmVideo", "Save In Video", 4800);
    Command4 = button(this, "Command4", "Exit", 5760);

    righthanded = named<QRadioButton>(Frame1, "righthanded", "Right Handed");
    lefthanded = named<QRadioButton>(Frame1, "lefthanded", "Left Handed");
    placeTwips(righthanded, 0, 5760, 1080, 495);
    placeTwips(lefthanded, 1080, 5760, 1200, 495);
    righthanded->setChecked(true);
    // Runs after all the controls exist, because it measures and moves them.
    layOutForFont();

    connect(SlowerImage, &QPushButton::clicked, this, &bowlingdash::SlowerImage_Click);
    connect(PlayImage, &QPushButton::clicked, this, &bowlingdash::PlayImage_Click);
    connect(FasterImage, &QPushButton::clicked, this, &bowlingdash::FasterImage_Click);
    connect(Command3, &QPushButton::clicked, this, &bowlingdash::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &bowlingdash::Command2_Click);
    connect(reset, &QPushButton::clicked, this, &bowlingdash::reset_Click);
    connect(SaveRpmVideo, &QPushButton::clicked, this, &bowlingdash::SaveRpmVideo_Click);
    connect(Command4, &QPushButton::clicked, this, &bowlingdash::Command4_Click);
}

// The design's columns are too narrow for the screen's font: the buttons widen the window to
// the right instead of lying over the texts beside them, the instruction gets the height its
// longest text needs (what lies below moves down), and the two hands stand side by side at their
// own widths. Nothing is narrower or lower than in the design.
void bowlingdash::layOutForFont()
{
    int buttonWidth = toPixels(735);
    for (QPushButton* b : {Command3, Command2, reset, SaveRpmVideo, Command4})
        buttonWidth = std::max(buttonWidth, b->sizeHint().width());
    const int rightHandWidth = std::max(toPixels(1080), righthanded->sizeHint().width());
    const int handsWidth = rightHandWidth + std::max(toPixels(1200), lefthanded->sizeHint().width());
    // The left column must hold both the texts and the two hand choices side by side, so the wider
    // of the two decides.
    const int textWidth = std::max(toPixels(kButtonLeft), handsWidth);

    // Measured in bold, as setBold shows the instruction; the plain font would give too small a
    // height.
    QFont bold = label2->font();
    bold.setBold(true);
    int instructionHeight = 0;
    for (const QString& text : {kDashboardStart, kDashboardEndDot, kDashboardToArrow, kDashboardToHeadPin})
        instructionHeight = std::max(instructionHeight, wrappedHeight(bold, text, textWidth));
    // If the design leaves 80 pixels for the instruction and the longest text needs 100, the rows
    // below move down by 20. If it needs 60, the result is 0 and nothing moves up.
    const int below = std::max(0, instructionHeight - (Label4->y() - label2->y()));   // the rows below move down

    // Each text ends where the next row starts.
    label2->setGeometry(0, label2->y(), textWidth, Label4->y() + below - label2->y());
    // The rows are placed from top to bottom, so the row below still has its design position when
    // a height is worked out. Moving Label5 first would make this label too tall by the shift.
    Label4->setGeometry(0, Label4->y() + below, textWidth, Label5->y() - Label4->y());
    Label5->setGeometry(0, Label5->y() + below, textWidth, Label5->height());
    Label3->setGeometry(0, Label3->y() + below, textWidth, righthanded->y() - Label3->y());
    righthanded->setGeometry(0, righthanded->y() + below, rightHandWidth, righthanded->height());
    lefthanded->setGeometry(rightHandWidth, lefthanded->y() + below, handsWidth - rightHandWidth, lefthanded->height());
    // These two stand beside the instruction, whose top does not move, so they keep their heights;
    // the other three go down with the rows.
    for (QPushButton* b : {Command3, Command2})
        b->setGeometry(textWidth, b->y(), buttonWidth, b->height());
    for (QPushButton* b : {reset, SaveRpmVideo, Command4})
        b->setGeometry(textWidth, b->y() + below, buttonWidth, b->height());

    // The last term keeps the design's right margin: 3045 - 2280 - 735 leaves 30 twips.
    const QSize size(textWidth + buttonWidth + toPixels(3045 - kButtonLeft - 735), toPixels(6405) + below);
    Frame1->resize(size);
    setFixedSize(size);
}

// Turns a press of any mouse button on an enabled dot into Label1_Click with the dot's index and
// consumes it. All other events go on to QDialog.
bool bowlingdash::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < kDialDots; ++i) {
            if (watched == Label1[size_t(i)] && Label1[size_t(i)]->isEnabled()) {
                Label1_Click(i);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The window object is reused, so the old results are cleared before it appears. exec() returns
// once one of the buttons or the user closes the window.
void bowlingdash::showModal()
{
    Form_Load();
    exec();
}

// Each opening starts like a freshly loaded window: black dots, no results, right-handed; the
// three frames stay from the last use.
void bowlingdash::Form_Load()
{
    for (int i = 0; i < kDialDots; ++i)
        setDotColour(i, Qt::black);
    Label3->clear();
    Label4->clear();
    Label5->clear();
    righthanded->setChecked(true);
    setBold(label2, kDashboardStart);
    Frame1->setEnabled(true);
    rpmstart = 0;
    rpmend = 0;
    rpmstartclicked = false;
    rpmendclicked = false;
    setWindowOpacity(kDashboardAlpha / 255.0);
}

// The first dot starts a measurement, the second completes it, and further clicks are refused
// until Reset or the next opening.
void bowlingdash::Label1_Click(int index)
{
    if (index < 0 || index >= kDialDots)
        return;
    if (!rpmstartclicked) {
        rpmstart = dialValue(index);
        setDotColour(index, Qt::red);
        // The frame showing at the first dot is also the release frame for Release_Speed. It is
        // read before Faster_Click can move the video on.
        markinrelease = sliderValue();
        rpmstartclicked = true;
        owner_.Faster_Click();
        label2->setText(kDashboardEndDot);
        return;
    }
    if (rpmendclicked) {
        refuse(kDashboardEndChosen);
        return;
    }
    rpmend = dialValue(index);
    setDotColour(index, Qt::red);
    // Set before the calculation, so a pair that is refused below also needs Reset before another
    // end dot is taken.
    rpmendclicked = true;
    // The hand is read at this moment; choosing the other one later does not change a result
    // already shown. Both readings may come back changed, so both are stored again.
    const DialReadings readings = wrapAcrossBottom(rpmstart, rpmend, righthanded->isChecked());
    rpmstart = readings.start;
    rpmend = readings.end;
    const BowlingResult rpm = bowlingRpm(rpmstart, rpmend, owner_.frameLenMS);
    // A result carries either a refusal to show or a usable value, so the refusal is checked
    // first.
    if (!rpm.refusal.isEmpty()) {
        refuse(rpm.refusal);
        return;
    }
    setBold(Label4, rpm.caption);
    setBold(label2, kDashboardToArrow);
}

void bowlingdash::Command3_Click()
{
    // The current frame is stored before the check, so a later click replaces the arrow frame.
    markatarrow = sliderValue();
    if (!rpmstartclicked) {
        refuse(kReleaseNeedsDots);
        return;
    }
    Release_Speed();
    setBold(label2, kDashboardToHeadPin);
}

void bowlingdash::Release_Speed()
{
    // Takes the frame of the first dot as the start and the arrow frame as the end. The frame
    // length turns the frames between them into time.
    const BowlingResult speed = laneSpeed(kReleaseToArrowMetres, double(markinrelease), double(markatarrow),
                                          owner_.frameLenMS);
    if (!speed.refusal.isEmpty()) {
        refuse(speed.refusal);
        return;
    }
    setBold(Label5, releaseSpeedCaption(speed.value));
}

void bowlingdash::Command2_Click()
{
    // The head pin frame is read from the slider at the click, so the user must have brought the
    // video there first.
    markheadpin = sliderValue();
    if (!rpmstartclicked) {
        refuse(kBallSpeedNeedsDots);
        return;
    }
    Speed_Ball();
}

void bowlingdash::Speed_Ball()
{
    // Zero stands for an arrow frame not yet marked, so the slider's position 0 cannot serve as
    // one.
    if (markatarrow == 0) {
        refuse(kBallSpeedNeedsArrow);
        return;
    }
    // With both marks on the same frame no time has passed, and there is no speed to work out.
    if (markheadpin == markatarrow) {
        refuse(kBallSpeedNeedsHeadPin);
        return;
    }
    const BowlingResult speed = laneSpeed(kArrowToHeadPinMetres, double(markatarrow), double(markheadpin),
                                          owner_.frameLenMS);
    if (!speed.refusal.isEmpty()) {
        refuse(speed.refusal);
        return;
    }
    setBold(Label3, ballSpeedCaption(speed.value));
}

// Starts the measurement again within the same opening. Unlike Form_Load it also clears the three
// stored frames, and it leaves the chosen hand as it is.
void bowlingdash::reset_Click()
{
    // The label has been bold since Form_Load, so setting the text is enough.
    label2->setText(kDashboardStart);
    Label3->clear();
    Label4->clear();
    Label5->clear();
    rpmstart = 0;
    rpmend = 0;
    rpmstartclicked = false;
    rpmendclicked = false;
    markheadpin = 0;
    markinrelease = 0;
    markatarrow = 0;
    for (int i = 0; i < kDialDots; ++i)
        setDotColour(i, Qt::black);
}

void bowlingdash::SaveRpmVideo_Click()
{
    VideoCapX* player = owner_.VideoCapX1;
    long width = 0, height = 0;
    player->GetVideoSize(width, height);
    // The texts come straight from the labels, so what is saved is what the window shows, and a
    // measurement not taken passes an empty text. The video's height and the player's pixel ratio
    // go along with them.
    writeTextSlots(player, dashboardSaveTexts(Label4->text(), Label5->text(), Label3->text(), height, owner_.SpeedFont,
                                              player->videoPixelsPerScreenPixel()));
    owner_.refreshPicturebox();
    // showModal drops the result of exec(), so this flag is what tells the main window that the
    // texts were saved.
    owner_.SaveSpeedInfo = true;
    hide();
    done(QDialog::Accepted);
}

void bowlingdash::Command4_Click()
{
    // Closes without writing to the player. The results stay in the labels until Form_Load clears
    // them at the next opening.
    done(QDialog::Rejected);
}

void bowlingdash::PlayImage_Click()
{
    PictureForm* pictures = owner_.pictureForm();
    // The icon is chosen before Pause_Click flips the playing flag: a video now playing is about
    // to stop, so the button gets the play picture.
    PlayImage->setIcon(owner_.playing ? pictures->PlayImage : pictures->StopImage);
    owner_.Pause_Click();
}

// While this window is modal the main window's own buttons cannot be reached, so the step buttons
// here pass the click on.
void bowlingdash::SlowerImage_Click() { owner_.Slower_Click(); }

void bowlingdash::FasterImage_Click() { owner_.Faster_Click(); }

// The dot is a picture and cannot be asked for its colour, so the colour is read from the palette,
// where setDotColour put it.
QColor bowlingdash::dotColour(int index) const
{
    return Label1[size_t(index)]->palette().color(QPalette::WindowText);
}

// The palette entry keeps the colour for dotColour. It does not tint a pixmap, so the picture is
// drawn anew as well.
void bowlingdash::setDotColour(int index, const QColor& colour)
{
    QLabel* dot = Label1[size_t(index)];
    QPalette palette = dot->palette();
    palette.setColor(QPalette::WindowText, colour);
    dot->setPalette(palette);
    dot->setPixmap(dotPicture(dot->font(), colour));
}

void bowlingdash::setBold(QLabel* label, const QString& text)
{
    // Works on a copy of the label's own font, so its size and family stay the same.
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setText(text);
}

long bowlingdash::sliderValue() const { return owner_.Slider1->value(); }

// The message box has this window as its parent, which keeps it in front of the modal window.
void bowlingdash::refuse(const QString& message) { MsgBox(message, vbOKOnly, QString(), this); }

} // namespace kestrova
