/*
 * Runs the modal window in which the user chooses what to export and how, and answers the
 * questions about that choice. One shared instance is built on demand, and the state of the main
 * program reaches it through the optional functions in host(). The widgets hold the choices:
 * handlers keep them consistent with each other, and the const readers at the end translate them
 * into targets, sizes and rates. Each time the program shows the window, Form_Activate refreshes
 * what depends on the current video and sets the answer to cancelled until OK is pressed.
 */
#include "export/bmporjpg.h"

#include "app/startsettings.h"

#include "app/screenfit.h"
#include "app/settings.h"
#include "app/vbcompat.h"
#include "controls/videocapx.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrova {

// Both pointers turn null by themselves when their widget is destroyed, for instance when the
// owner takes the window down with it; instance() then builds a new one.
QPointer<bmporjpg> bmporjpg::instance_;
QPointer<QWidget> bmporjpg::owner_;

namespace {

template <typename T, typename... Args>
T* named(const char* name, Args&&... args)
{
    T* w = new T(std::forward<Args>(args)...);
    w->setObjectName(name);
    return w;
}

// Auto-exclusive buttons cannot be cleared directly; the group must let go for a moment.
void clearOptions(std::initializer_list<QAbstractButton*> buttons)
{
    for (QAbstractButton* button : buttons) {
        if (!button->isChecked())
            continue;
        // Unchecking sends toggled(false), which the choice handlers ignore, so they can call this
        // for each other's buttons without setting off a chain of calls.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

QScrollBar* verticalBar(const char* name, int max, int small, int large, int value)
{
    auto* bar = named<QScrollBar>(name, Qt::Vertical);
    // The range must come before the value, because a bar clamps its value to the range it has at
    // that moment.
    bar->setRange(0, max);
    bar->setSingleStep(small);
    bar->setPageStep(large);
    bar->setValue(value);
    bar->setMinimumHeight(90);
    return bar;
}

// The order matters: the size box puts the video's own size in front, so entry i here is item i +
// 1 there, and Command1_Click picks its size by that position.
const char* const kStandardSizes[] = {"1280x720", "720x480", "640x480", "640x427", "320x240",
                                      "300x220", "160x120", "80x60"};

} // namespace

bmporjpg::Host& bmporjpg::host()
{
    // Created on the first call and shared from then on. A function left unset is skipped or
    // replaced by a default wherever it is used here.
    static Host hooks;
    return hooks;
}

bmporjpg* bmporjpg::instance()
{
    if (!instance_)
        instance_ = new bmporjpg(owner_);
    return instance_;
}

bool bmporjpg::loaded()
{
    return !instance_.isNull();
}

void bmporjpg::unload()
{
    if (bmporjpg* window = instance_) {
        // The pointer is cleared first, so a call to instance() from now on builds a new window
        // instead of returning the dying one. Deletion waits for the event loop because closeEvent
        // calls this from inside the window itself.
        instance_ = nullptr;
        window->hide();
        window->deleteLater();
    }
}

void bmporjpg::setOwner(QWidget* owner)
{
    // Read only when a window is built; one that already exists keeps its parent.
    owner_ = owner;
}

bmporjpg::bmporjpg(QWidget* parent) : QDialog(parent)
{
    setObjectName("bmporjpg");
    setWindowTitle("Export Options");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // The controls and their connections must exist before Form_Load, which sets the defaults by
    // checking buttons and relies on the handlers to do the rest.
    buildControls();
    Form_Load();
}

void bmporjpg::buildControls()
{
    // The options scroll inside the window where the screen is too small to show them all; OK
    // and Cancel stay in view below them.
    auto* options = new QWidget;
    options->setObjectName("options");
    auto* root = new QVBoxLayout(options);
    // Keeps the options widget at the size its contents ask for, so it follows when the size list
    // makes its box wider.
    root->setSizeConstraint(QLayout::SetFixedSize);
    auto* scroller = new FittingScrollArea(this);
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->setSizeConstraint(QLayout::SetFixedSize);
    window->addWidget(scroller);

    auto* top = new QHBoxLayout;
    root->addLayout(top);

    auto* videoBox = new QGroupBox(" Video Export Options ");
    auto* videoLay = new QVBoxLayout(videoBox);
    // Radio buttons exclude each other only within one parent. The video targets here and the
    // picture targets below sit in different boxes, so the click handlers have to clear the other
    // box.
    JustCopy = named<QRadioButton>("JustCopy", "Copy the Current File");
    AVI = named<QRadioButton>("AVI", "Create a New Video File");
    do60FPS = named<QRadioButton>("do60FPS", "Convert Raw Video into 60FPS");
    ReverseOrder = named<QCheckBox>("ReverseOrder", "Reverse Field Order");
    ReverseOrder->setEnabled(false);
    Label1 = named<QLabel>("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAutoFillBackground(true);
    QPalette yellow = Label1->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 192));
    Label1->setPalette(yellow);
    Command2 = named<QPushButton>("Command2", "Set Compression");
    for (QWidget* w : std::initializer_list<QWidget*>{JustCopy, AVI, do60FPS, ReverseOrder, Label1, Command2})
        videoLay->addWidget(w);
    top->addWidget(videoBox);

    auto* rateBox = new QGroupBox("Frame Rate");
    auto* rateLay = new QHBoxLayout(rateBox);
    newframeratetxt = named<QLineEdit>("newframeratetxt", "30");
    newframeratetxt->setReadOnly(true);
    newframeratetxt->setAlignment(Qt::AlignRight);
    newframeratetxt->setMaximumWidth(120);
    // The bar runs upside down: its top, value 0, stands for 60 frames a second and its bottom,
    // 59, for 1. The starting 30 gives 59 - 30 + 1 = 30, matching the text set above.
    framerateslider = verticalBar("framerateslider", 59, 1, 10, 30);
    rateLay->addWidget(newframeratetxt);
    rateLay->addWidget(framerateslider);
    top->addWidget(rateBox);

    PictureOptions = named<QGroupBox>("PictureOptions", " Picture Export Options ");
    auto* picLay = new QVBoxLayout(PictureOptions);
    SNAP = named<QRadioButton>("SNAP", "Create a single snapshot of the current view (JPG)");
    PictureSequence = named<QRadioButton>(
        "PictureSequence", "Create a picture sequence from the currently selected video range");
    picLay->addWidget(SNAP);
    picLay->addWidget(PictureSequence);
    auto* typeBox = new QGroupBox("Picture Type for the Sequence");
    auto* typeLay = new QHBoxLayout(typeBox);
    BMP = named<QRadioButton>("BMP", "BMP");
    JPG = named<QRadioButton>("JPG", "JPG");
    Label2 = named<QLabel>("Label2", "Quality:");
    jpgQualText = named<QLineEdit>("jpgQualText", "70");
    jpgQualText->setReadOnly(true);
    jpgQualText->setMaximumWidth(60);
    // Also upside down: value 30 of 100 means quality 70, as in the text box.
    jpgQuality = verticalBar("jpgQuality", 100, 5, 10, 30);
    for (QWidget* w : std::initializer_list<QWidget*>{BMP, JPG, Label2, jpgQualText, jpgQuality})
        typeLay->addWidget(w);
    picLay->addWidget(typeBox);
    root->addWidget(PictureOptions);

    GeneralOptions = named<QGroupBox>("GeneralOptions", " General Options Applied to All Exports");
    auto* genLay = new QVBoxLayout(GeneralOptions);
    ExportWithSkip = named<QCheckBox>(
        "ExportWithSkip", "Apply film canister skip rate during export of video or picture sequences");
    ExportComparison = named<QCheckBox>("ExportComparison", "Include Comparison Video During the Export");
    StandardFormat = named<QRadioButton>("StandardFormat",
                                         "Use Side-By-Side Format (50% reduction of both videos)");
    StandardFormat->setChecked(true);
    FudgedFormat = named<QRadioButton>("FudgedFormat", "Use Side-By-Side Format (30% reduction with clipping)");
    AlternateFormat = named<QRadioButton>(
        "AlternateFormat", "Use 1/3 Overlay Format (Only the right hand video will be reduced)");
    OverTheTop = named<QRadioButton>("OverTheTop", "Use Hi/Low Format (Merge 2 Side-By Sides)");
    Command1 = named<QPushButton>("Command1", "Pocket PC Settings");
    DefaultSettings = named<QPushButton>("DefaultSettings", "Default Settings");
    for (QWidget* w : std::initializer_list<QWidget*>{ExportWithSkip, ExportComparison, StandardFormat,
                                                      FudgedFormat, AlternateFormat, OverTheTop})
        genLay->addWidget(w);
    auto* presets = new QHBoxLayout;
    presets->addWidget(Command1);
    presets->addWidget(DefaultSettings);
    genLay->addLayout(presets);
    root->addWidget(GeneralOptions);

    auto* bottom = new QHBoxLayout;
    root->addLayout(bottom);
    auto* bgBox = new QGroupBox("Background");
    auto* bgLay = new QHBoxLayout(bgBox);
    WhiteBG = named<QPushButton>("WhiteBG", "White");
    BlackBG = named<QPushButton>("BlackBG", "Black");
    // Checkable and exclusive within their box, the two push buttons work like a pair of radio
    // buttons.
    for (QPushButton* b : {WhiteBG, BlackBG}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
        bgLay->addWidget(b);
    }
    BlackBG->setStyleSheet("QPushButton { background-color: black; color: white; }");
    BlackBG->setChecked(true);
    CenterVideo = named<QCheckBox>("CenterVideo", "Center Videos Vertically");
    CenterVideo->setChecked(true);
    bgLay->addWidget(CenterVideo);
    bottom->addWidget(bgBox);

    auto* sizeBox = new QGroupBox("Custom Size");
    auto* sizeLay = new QHBoxLayout(sizeBox);
    Check1 = named<QCheckBox>("Check1");
    WidthHeight = named<QComboBox>("WidthHeight");
    // The list is rebuilt for every video shown: the box follows its longest size.
    WidthHeight->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    sizeLay->addWidget(Check1);
    sizeLay->addWidget(WidthHeight);
    bottom->addWidget(sizeBox);

    auto* buttons = new QHBoxLayout;
    bmpCancel = named<QPushButton>("bmpCancel", "Cancel");
    OKButton = named<QPushButton>("OKButton", "OK");
    OKButton->setDefault(true);
    canceled = named<QCheckBox>("canceled", "canceled...");
    canceled->setVisible(false);
    buttons->addStretch();
    buttons->addWidget(bmpCancel);
    buttons->addWidget(OKButton);
    buttons->addWidget(canceled);
    const QMargins margins = root->contentsMargins();
    // The outer layout has no margins of its own, so the button row borrows those of the options
    // to line up with them.
    buttons->setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
    window->addLayout(buttons);
    scroller->setWidget(options);
    // The button row lies outside the scrolling part, so its height is passed on as room needed
    // next to it.
    scroller->setRoomBeside(QSize(0, buttons->sizeHint().height()));

    // Choices act whether the user or code makes them.
    auto onChosen = [this](QAbstractButton* b, void (bmporjpg::*handler)()) {
        connect(b, &QAbstractButton::toggled, this, [this, handler](bool on) {
            if (on)
                (this->*handler)();
        });
    };
    onChosen(AVI, &bmporjpg::AVI_Click);
    onChosen(JustCopy, &bmporjpg::JustCopy_Click);
    onChosen(do60FPS, &bmporjpg::do60FPS_Click);
    onChosen(SNAP, &bmporjpg::SNAP_Click);
    onChosen(PictureSequence, &bmporjpg::PictureSequence_Click);
    connect(Check1, &QCheckBox::toggled, this, &bmporjpg::Check1_Click);
    connect(framerateslider, &QScrollBar::valueChanged, this, &bmporjpg::framerateslider_Change);
    connect(jpgQuality, &QScrollBar::valueChanged, this, &bmporjpg::jpgQuality_Change);
    connect(Command2, &QPushButton::clicked, this, &bmporjpg::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &bmporjpg::Command1_Click);
    connect(DefaultSettings, &QPushButton::clicked, this, &bmporjpg::DefaultSettings_Click);
    connect(OKButton, &QPushButton::clicked, this, &bmporjpg::OKButton_Click);
    connect(bmpCancel, &QPushButton::clicked, this, &bmporjpg::bmpCancel_Click);
}

void bmporjpg::Form_Load()
{
    if (owner_)
        setWindowIcon(owner_->windowIcon());
    // The choice is offered only where the converter it depends on is installed.
    do60FPS->setVisible(is60fpsConverterInstalled());
    DefaultSettings_Click();
}

void bmporjpg::showCompression()
{
    const Host& h = host();
    const QString profile = h.wmvProfileName ? h.wmvProfileName() : QString();
    Label1->setText(compressionCaption(profile, h.movieWriter ? h.movieWriter() : nullptr));
}

void bmporjpg::Form_Activate()
{
    showCompression();
    // Cancelled is the answer from the start, so whichever way the window goes away, only
    // OKButton_Click turns it into a yes.
    bmporjpg_canceled = 1;
    const Host& h = host();

    // Without the hook there is no comparison. The check box follows the comparison at each
    // showing, which overrides the unchecked state left by DefaultSettings_Click.
    const bool comparison = h.comparisonShown && h.comparisonShown();
    ExportComparison->setEnabled(comparison);
    ExportComparison->setChecked(comparison);
    for (QWidget* w : std::initializer_list<QWidget*>{StandardFormat, FudgedFormat, AlternateFormat, OverTheTop})
        w->setEnabled(comparison);
    Check1->setEnabled(true);

    // While a custom size is on, the list and its selection are left alone, so the user's size
    // survives the next showing. Otherwise the list is rebuilt around the current video's size,
    // 0x0 if the hook is unset.
    if (!Check1->isChecked()) {
        const QSize own = h.videoSize ? h.videoSize() : QSize(0, 0);
        WidthHeight->clear();
        WidthHeight->addItem(QString::number(own.width()) + "x" + QString::number(own.height()));
        for (const char* size : kStandardSizes)
            WidthHeight->addItem(size);
        WidthHeight->setCurrentIndex(0);
        WidthHeight->setEnabled(false);
    }
}

QString bmporjpg::compressionCaption(const QString& wmvProfile, const VideoCapX* writer)
{
    // A profile name wins over the writer's compressor; an index of -1 means that no compressor is
    // selected.
    if (!wmvProfile.isEmpty())
        return wmvProfile;
    if (writer && writer->VideoCompressorIndex() != -1)
        return writer->VideoCompressorName(writer->VideoCompressorIndex());
    return "No compression!";
}

void bmporjpg::AVI_Click()
{
    // JustCopy and do60FPS are not in the list because they share a box with AVI, which makes them
    // exclusive already. Field order can be chosen for the 60 FPS conversion only, so it is reset
    // here.
    clearOptions({SNAP, PictureSequence, BMP, JPG});
    ReverseOrder->setChecked(false);
    ReverseOrder->setEnabled(false);
}

void bmporjpg::JustCopy_Click()
{
    AVI_Click();
}

void bmporjpg::do60FPS_Click()
{
    clearOptions({SNAP, PictureSequence, BMP, JPG});
    ReverseOrder->setEnabled(true);
}

void bmporjpg::SNAP_Click()
{
    clearOptions({AVI, JustCopy, do60FPS});
}

void bmporjpg::PictureSequence_Click()
{
    SNAP_Click();
}

void bmporjpg::Check1_Click()
{
    if (Check1->isChecked()) {
        WidthHeight->setEnabled(true);
        return;
    }
    // Back to the first item, the video's own size, as outputSize reads the box whether or not it
    // is enabled. The list is still empty when Form_Load sets the defaults.
    WidthHeight->setEnabled(false);
    if (WidthHeight->count() > 0)
        WidthHeight->setCurrentIndex(0);
}

void bmporjpg::framerateslider_Change()
{
    // Value 0 gives 59 - 0 + 1 = 60 and value 59 gives 1, so the rate never reaches zero.
    newframeratetxt->setText(QString::number(framerateslider->maximum() - framerateslider->value() + 1));
}

void bmporjpg::jpgQuality_Change()
{
    jpgQualText->setText(" " + QString::number(jpgQuality->maximum() - jpgQuality->value()));
}

void bmporjpg::Command2_Click()
{
    if (host().showCodecs)
        host().showCodecs();
    showCompression();   // the codec window may have changed what the writer uses
}

void bmporjpg::Command1_Click()
{
    // Checking this button runs its handler, which clears the video targets.
    PictureSequence->setChecked(true);
    BMP->setChecked(true);
    // Item 5 is "320x240": the video's own size is item 0 and the standard sizes follow from 1.
    // The size box must have been filled by Form_Activate before.
    WidthHeight->setCurrentIndex(5);
    Check1->setChecked(true);
}

void bmporjpg::DefaultSettings_Click()
{
    // If AVI was off, its handler clears the picture choices too. Frame rate, quality, background
    // and comparison layout are left as they are.
    AVI->setChecked(true);
    Check1->setChecked(false);
    ExportWithSkip->setChecked(false);
    ExportComparison->setChecked(false);
}

void bmporjpg::OKButton_Click()
{
    // Set before done(), which ends the modal run and lets the caller read the answer.
    bmporjpg_canceled = 0;
    done(Accepted);
}

void bmporjpg::bmpCancel_Click()
{
    bmporjpg_canceled = 1;
    done(Rejected);
}

void bmporjpg::reject()
{
    // Escape arrives here, so it gives the same answer as the Cancel button.
    bmpCancel_Click();
}

void bmporjpg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);   // centres it on its owner, unless the program placed it
    keepPlacedOnScreen(this);   // centred, it may reach over the screen's top or bottom
    // A spontaneous event comes from the window system, such as a restore after minimising;
    // refreshing then would rebuild the size list while the user is still choosing.
    if (!event->spontaneous())
        Form_Activate();
}

void bmporjpg::closeEvent(QCloseEvent* event)
{
    // The close box unloads the window; the answer stays "cancelled".
    bmporjpg_canceled = 1;
    event->accept();
    done(Rejected);
    // OK and Cancel only end the dialog and leave its choices in place, whereas the close box
    // discards the window, so the next instance() starts from the defaults. The test keeps a
    // window that is no longer the shared one from unloading its successor.
    if (instance_ == this)
        unload();
}

void bmporjpg::clearTargetAndPictureType()
{
    // Afterwards target() answers None until a target is chosen again.
    clearOptions({AVI, JustCopy, do60FPS, SNAP, PictureSequence, BMP, JPG});
}

void bmporjpg::presetFrameRate(double framesPerSecond)
{
    // The bar reaches 60 at its top; the text keeps a faster video's own rate, so its export
    // is not slowed down to 60.
    const double barRate = std::min(framesPerSecond, 60.0);
    // The bar must move before the text is written, because its handler fills in a whole number.
    // For 29.97 the bar goes to 59 - 29.97 + 1 = 30.03, rounded to 30, and the handler writes 30;
    // the next line puts 29.97 back. For 120 the bar stops at 0 and the text says 120.
    framerateslider->setValue(int(roundHalfEven(framerateslider->maximum() - barRate + 1)));
    newframeratetxt->setText(numericText(framesPerSecond));
}

ExportTarget bmporjpg::target() const
{
    // The handlers clear the other box when a target is chosen, so the order of these tests does
    // not decide between rivals.
    if (JustCopy->isChecked())
        return ExportTarget::JustCopy;
    if (AVI->isChecked())
        return ExportTarget::NewVideo;
    if (do60FPS->isChecked())
        return ExportTarget::Convert60;
    if (SNAP->isChecked())
        return ExportTarget::Snapshot;
    if (PictureSequence->isChecked())
        return ExportTarget::PictureSequence;
    return ExportTarget::None;
}

bool bmporjpg::bmpPictures() const
{
    // False does not prove that JPG is checked: choosing a video target clears both picture types.
    return BMP->isChecked();
}

long bmporjpg::jpgQualityValue() const
{
    // Taken from the text, since the bar's own value runs the other way: 30 there is quality 70.
    return long(roundHalfEven(readAsNumber(jpgQualText->text())));
}

double bmporjpg::frameRate() const
{
    // The text is the true rate; the bar can hold neither fractions nor anything above 60.
    return readAsNumber(newframeratetxt->text());
}

QSize bmporjpg::parseSizeItem(const QString& item)
{
    // "320x240" splits at position 3 into 320 and 240. Text without an "x" gives a default QSize,
    // which isValid() reports as invalid.
    const int p = item.lastIndexOf('x');
    if (p < 0)
        return {};
    return QSize(int(roundHalfEven(readAsNumber(item.left(p)))), int(roundHalfEven(readAsNumber(item.mid(p + 1)))));
}

QSize bmporjpg::outputSize() const
{
    return parseSizeItem(WidthHeight->currentText());
}

ComparisonLayout bmporjpg::comparisonLayout() const
{
    // Disabled buttons keep their check mark, so this answers even when no comparison is shown;
    // the 50% layout is what remains when none of the other three is checked.
    if (AlternateFormat->isChecked())
        return ComparisonLayout::Overlay13;
    if (OverTheTop->isChecked())
        return ComparisonLayout::HiLow;
    if (FudgedFormat->isChecked())
        return ComparisonLayout::Clipped30;
    return ComparisonLayout::SideBySide50;
}

bool bmporjpg::blackBackground() const
{
    return BlackBG->isChecked();
}

} // namespace kestrova
