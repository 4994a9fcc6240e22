/*
 * Lets the user pick the compression for the movie writer owned by MovieMaker and reports the
 * choice through main_. Form_Load fills the lists from the writer's own tables with signals
 * blocked; afterwards a changed row runs applyCodecSelection, which turns rows into writer
 * indexes. The flag main_.DoAVI decides which lists count there, so the option steps must set it
 * in the right order with their list resets. Each showing starts in prepareShowing, and OK_Click,
 * reject or closeEvent ends it.
 */
#include "capture/codecs.h"

#include "app/form1.h"
#include "app/panelholder.h"
#include "app/pathhelpers.h"
#include "app/services.h"
#include "app/settings.h"
#include "controls/videocapx.h"
#include "lessons/moviemaker.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kestrova {

namespace {
constexpr int kCapturePanel = 2;
const QString kAudioOnlyMark = "AUDIO ONLY - DO NOT USE! ";

// The video codecs offered for AVI files: DV first among them, else DivX or ffdshow.
bool offeredForAvi(const QString& name)
{
    // The test is a case-sensitive substring match: "DV" anywhere in a name is enough, while a
    // name with only "dv" is left out.
    return name.contains("DV") || name.contains("DivX") || name.contains("ffdshow video encoder");
}

QComboBox* list(QWidget* parent, const QString& name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMinimumContentsLength(34);
    return box;
}

// Selects an entry from code; the window's selection step follows as for the user's choice.
void selectIfAny(QComboBox* box, int index)
{
    if (box->count() > 0)
        box->setCurrentIndex(index);
}
} // namespace

// A QPointer turns null by itself when the window is destroyed, whether by unload, by deleteLater
// or along with its parent, so instance then builds a new one.
QPointer<Codecs> Codecs::instance_;

Codecs* Codecs::instance(form1& main)
{
    // The main window passed in counts only when the window is built; a later call returns the
    // existing one, still bound to the first.
    if (!instance_)
        instance_ = new Codecs(main);
    return instance_;
}

bool Codecs::loaded() { return instance_ != nullptr; }

// Deleting null does nothing, so this may be called with no window loaded.
void Codecs::unload() { delete instance_.data(); }

Codecs::Codecs(form1& main)
    : QDialog(&main, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      main_(main)
{
    setObjectName("Codecs");
    setWindowTitle("Select A Video Codec for Final Compression");
    // The controls must exist before Form_Load fills them, and their connections are made here
    // too, which is why Form_Load blocks signals.
    buildControls();
    Form_Load();
}

void Codecs::buildControls()
{
    aviFrame = new QGroupBox("AVI Codec Settings", this);
    aviFrame->setObjectName("aviFrame");
    AviVideo = list(aviFrame, "AviVideo");
    AviAudio = list(aviFrame, "AviAudio");
    showProperties = new QPushButton("Show Video Codec Properties", aviFrame);
    showProperties->setObjectName("showProperties");
    auto* aviLayout = new QVBoxLayout(aviFrame);
    aviLayout->addWidget(AviVideo);
    aviLayout->addWidget(AviAudio);
    aviLayout->addWidget(showProperties);

    wmvFrame = new QGroupBox("Windows Media Settings", this);
    wmvFrame->setObjectName("wmvFrame");
    WmvVideo = list(wmvFrame, "WmvVideo");
    (new QVBoxLayout(wmvFrame))->addWidget(WmvVideo);

    DoAVI = new QPushButton("Create AVI", this);
    DoAVI->setObjectName("DoAVI");
    DoWMV = new QPushButton("Create WMV", this);
    DoWMV->setObjectName("DoWMV");
    // A button group is exclusive by default, so checking one option unchecks the other. Both then
    // send toggled, and the handlers below ignore the one going off.
    auto* choice = new QButtonGroup(this);
    for (QPushButton* option : {DoAVI, DoWMV}) {
        option->setCheckable(true);
        // Push buttons in a dialog are auto-default unless told otherwise; without this, Return
        // could switch the format.
        option->setAutoDefault(false);
        choice->addButton(option);
    }
    OK = new QPushButton("OK", this);
    OK->setObjectName("OK");
    Cancel = new QPushButton("Cancel", this);
    Cancel->setObjectName("Cancel");
    auto* tip = new QLabel("TIP: Choose the WMV format to compress files you will send via email. Choose AVI for "
                           "higher quality video to be stored on your hard drive or CDROM.",
                           this);
    tip->setWordWrap(true);

    auto* options = new QHBoxLayout;
    options->addWidget(DoAVI);
    options->addWidget(DoWMV);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addWidget(aviFrame);
    layout->addWidget(wmvFrame);
    layout->addWidget(tip);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (QComboBox* box : {AviVideo, AviAudio, WmvVideo})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { applyCodecSelection(); });
    // Chosen by the user or from code, an option runs its step only when it changes.
    connect(DoAVI, &QPushButton::toggled, this, [this](bool on) {
        if (on)
            DoAVI_Click();
    });
    connect(DoWMV, &QPushButton::toggled, this, [this](bool on) {
        if (on)
            DoWMV_Click();
    });
    connect(showProperties, &QPushButton::clicked, this, [this] { showProperties_Click(); });
    connect(OK, &QPushButton::clicked, this, [this] { OK_Click(); });
    connect(Cancel, &QPushButton::clicked, this, [this] { reject(); });
}

VideoCapX* Codecs::writer() const { return MovieMaker::instance()->VideoCapX1; }

// The lists are built quietly; the writer takes the choice once "Create AVI" is in force.
void Codecs::Form_Load()
{
    setWindowIcon(main_.windowIcon());
    VideoCapX* movieWriter = writer();
    {
        // Without the blockers, adding the first item and moving the row would each run
        // applyCodecSelection on half-filled lists. They end with this block, before the AVI step
        // below.
        const QSignalBlocker quietVideo(AviVideo);
        const QSignalBlocker quietAudio(AviAudio);
        const QSignalBlocker quietWmv(WmvVideo);
        AviVideo->addItems({"(Select a Codec for AVI Formats)", "Uncompressed (RAW) Video"});
        main_.msDVIndex = -1;
        for (long i = 0; i < movieWriter->VideoCompressorCount(); ++i) {
            const QString name = movieWriter->VideoCompressorName(i);
            if (!offeredForAvi(name))
                continue;
            AviVideo->addItem(name);
            // Each offered codec is selected as it is added, so the last one stays selected: with
            // two offered, rows 2 and 3 exist and row 3 is current.
            AviVideo->setCurrentIndex(AviVideo->count() - 1);
        }
        // A count of 2 means only the two fixed rows are there, so no codec passed offeredForAvi.
        if (AviVideo->count() == 2) {
            MsgBox("No DV compression codec is available for AVI files.", vbOKOnly, main_.vendorProduct, this);
            AviVideo->addItem("No Video Codec Available for AVI");
            AviVideo->setCurrentIndex(0);
        }
        AviAudio->addItem("(Select an Audio Codec for AVI)");
        for (long i = 0; i < movieWriter->AudioCompressorCount(); ++i)
            AviAudio->addItem(movieWriter->AudioCompressorName(i));
        AviAudio->setCurrentIndex(0);
        WmvVideo->addItem("(Select a Codec for Windows Media Formats)");
        for (long i = 0; i < movieWriter->WmvProfileCount(); ++i) {
            const QString name = movieWriter->WmvProfileName(i);
            // The mark changes only the text shown; profiles are passed to the writer by row, so
            // the altered name is not looked up.
            WmvVideo->addItem(name.startsWith("Audio") ? kAudioOnlyMark + name : name);
        }
        WmvVideo->setCurrentIndex(0);
    }
    main_.DoAVI = true;
    // setChecked sends toggled only on a change, so an option already checked needs its step
    // called directly.
    if (DoAVI->isChecked())
        DoAVI_Click();
    else
        DoAVI->setChecked(true);
}

void Codecs::prepareShowing()
{
    closingByBox_ = false;
    OK->setFocus();
    main_.CodecsCanceled = false;
    DoAVI->setChecked(true);
    // Set here as well, because an option that was already checked runs no step.
    main_.DoAVI = true;
    if (main_.SStab->Tab() == kCapturePanel) {
        DoWMV->setEnabled(false);
        // Row 1 is the uncompressed entry; the preferred codec is not looked up on this panel.
        AviVideo->setCurrentIndex(1);
        return;
    }
    for (int i = 0; i < AviVideo->count(); ++i) {
        // With no match the list keeps its row; with equal names the last one wins. A changed row
        // reaches the writer through applyCodecSelection.
        if (AviVideo->itemText(i) == main_.UserCodec)
            AviVideo->setCurrentIndex(i);
    }
    DoWMV->setEnabled(true);
}

void Codecs::showModal()
{
    prepareShowing();
    exec();
    // Deletion waits for the event loop, since this method is still running on the object.
    if (closingByBox_)
        deleteLater();
}

void Codecs::applyCodecSelection()
{
    VideoCapX* movieWriter = writer();
    if (!main_.DoAVI) {
        movieWriter->setVideoCompressorIndex(-1);
        movieWriter->setAudioCompressorIndex(-1);
        // Row 0 is the heading, so it gives -1, and row 3 gives profile 2.
        movieWriter->setWmvProfileIndex(WmvVideo->currentIndex() - 1);
        return;
    }
    // On the heading row the writer keeps the indexes it has.
    if (AviVideo->currentIndex() < 1)
        return;
    long video = -1;
    // AviVideo omits some codecs, so its rows don't match the writer's indexes and the name is
    // searched instead. If the writer has three codecs and only the last two are offered, row 2 is
    // index 1. The uncompressed entry matches no codec name and stays at -1.
    for (long i = 0; i < movieWriter->VideoCompressorCount() && video == -1; ++i) {
        if (movieWriter->VideoCompressorName(i) == AviVideo->currentText())
            video = i;
    }
    movieWriter->setVideoCompressorIndex(video);
    // The audio list is unfiltered, so subtracting the heading row is enough.
    movieWriter->setAudioCompressorIndex(AviAudio->currentIndex() - 1);
    movieWriter->setWmvProfileIndex(-1);
}

void Codecs::DoAVI_Click()
{
    // Set before the WMV list is reset, because that reset can run applyCodecSelection, which must
    // take the AVI branch.
    main_.DoAVI = true;
    selectIfAny(WmvVideo, 0);
    // Called directly, since a list already on its row sends no signal.
    applyCodecSelection();
    WmvVideo->setEnabled(false);
    aviFrame->setEnabled(true);
    wmvFrame->setEnabled(true);
    setCaptureFileExtension(".avi");
}

void Codecs::DoWMV_Click()
{
    MsgBox("This is a new feature that is under development. It may not work with all video files.\n"
           "If you are unable to create WMV files please select an AVI codec instead.",
           vbOKOnly | vbInformation, main_.vendorProduct, this);
    // The video list goes to its heading first, while main_.DoAVI is still true: the steps fired
    // by both resets then return early and leave the writer as it was. It gets the WMV choice when
    // a profile is picked or at OK.
    selectIfAny(AviVideo, 0);
    selectIfAny(AviAudio, 0);
    aviFrame->setEnabled(false);
    wmvFrame->setEnabled(true);
    WmvVideo->setEnabled(true);
    main_.DoAVI = false;
    setCaptureFileExtension(".wmv");
}

// On the capture panel the capture file follows the format: same folder and name, new extension.
void Codecs::setCaptureFileExtension(const QString& extension)
{
    if (main_.SStab->Tab() != kCapturePanel)
        return;
    const QString file = main_.RecFilename->text();
    const QString folder = folderOf(file);
    // The slash is added only after a folder; otherwise a bare name would turn into a path at the
    // root.
    main_.RecFilename->setText((folder.isEmpty() ? QString() : folder + "/") + baseNameOf(file) + extension);
}

// Our codecs have no settings dialog of their own; the writer is readied as for one.
void Codecs::showProperties_Click()
{
    VideoCapX* movieWriter = writer();
    const long index = movieWriter->VideoCompressorIndex();
    if (index == -1)
        return;
    movieWriter->setVideoDeviceIndex(-1);
    movieWriter->setConnected(true);
    MsgBox("The codec \"" + movieWriter->VideoCompressorName(index) + "\" has no settings to change.", vbOKOnly,
           main_.vendorProduct, this);
}

void Codecs::OK_Click()
{
    VideoCapX* movieWriter = writer();
    movieWriter->setConnected(false);
    movieWriter->setProcessingMode(2);
    movieWriter->setDeinterlace(1);
    movieWriter->SetTextOverlay(0, " ", 0, 0, "Arial", 12, 255, -1);
    main_.CodecsCanceled = false;
    // Applies the choice even if no row changed, as after DoWMV_Click, so the writer's indexes are
    // current when showModal returns.
    applyCodecSelection();
    // Rows 0 and 1 are the heading and uncompressed video, so the row 1 preset on the capture
    // panel does not replace the stored preference.
    if (main_.DoAVI && AviVideo->currentIndex() >= 2) {
        main_.UserCodec = AviVideo->currentText();
        writeSetting("preferredCodec", main_.UserCodec);
    }
    accept();
}

void Codecs::reject()
{
    // Cancel, Escape and the close box all arrive here; the close box leaves CodecsCanceled as it
    // stands.
    if (!closingByBox_)
        main_.CodecsCanceled = true;
    QDialog::reject();
}

void Codecs::closeEvent(QCloseEvent* event)
{
    // Must be set first: QDialog::closeEvent calls reject, which reads it, and showModal reads it
    // after exec to unload the window.
    closingByBox_ = true;
    QDialog::closeEvent(event);
}

} // namespace kestrova

namespace kestrova {

void form1::showCodecs() { Codecs::instance(*this)->showModal(); }

} // namespace kestrova
