/*
 * Edits two timers of the main window through one scroll bar, with the radio buttons choosing
 * which one it stands for. Choosing a timer loads its value into the bar, and
 * AutoSeekScroll_Change turns the position back into seconds, updates the texts and writes the
 * value to the owner. One window exists at a time: instance() builds it and unload() forgets it.
 * setOwner() has to come before the first instance(), since the constructor takes the owner from
 * there.
 */
#include "capture/setautoseekform.h"

#include "app/form1.h"
#include "app/settings.h"
#include "app/twips.h"
#include "app/vbcompat.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace kestrova {

namespace {
constexpr int kLongestSeconds = 60;
// The scroll bar runs from 60 seconds at the top to 1 at the bottom.
int positionOf(int seconds) { return kLongestSeconds + 1 - seconds; }
} // namespace

// QPointers turn null when their object is destroyed, so neither can dangle.
QPointer<SetAutoSeekForm> SetAutoSeekForm::instance_;
QPointer<form1> SetAutoSeekForm::owner_;

SetAutoSeekForm& SetAutoSeekForm::instance()
{
    if (!instance_)
        instance_ = new SetAutoSeekForm(owner_);
    return *instance_;
}

bool SetAutoSeekForm::loaded() { return !instance_.isNull(); }

void SetAutoSeekForm::setOwner(form1* owner) { owner_ = owner; }

SetAutoSeekForm::SetAutoSeekForm(form1* owner) : QDialog(owner), form_(owner)
{
    setObjectName("SetAutoSeekForm");
    setWindowTitle("Timer Configuration Panel");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setStyleSheet("QDialog { background-color: white; }");
    if (owner)
        setWindowIcon(owner->windowIcon());
    setFixedSize(toPixels(4800), toPixels(2640));

    AutoSeekOpt = new QRadioButton("Autoseek Timer", this);
    AutoSeekOpt->setObjectName("AutoSeekOpt");
    placeTwips(AutoSeekOpt, 240, 120, 2400, 315);
    PostTrigOpt = new QRadioButton("Post Trigger Timer", this);
    PostTrigOpt->setObjectName("PostTrigOpt");
    placeTwips(PostTrigOpt, 240, 480, 2400, 315);
    AutoSeekScroll = new QScrollBar(Qt::Vertical, this);
    AutoSeekScroll->setObjectName("AutoSeekScroll");
    AutoSeekScroll->setRange(1, kLongestSeconds);
    placeTwips(AutoSeekScroll, 4200, 120, 255, 2280);
    AutoSeekLimit = new QLineEdit(this);
    AutoSeekLimit->setObjectName("AutoSeekLimit");
    AutoSeekLimit->hide();
    Label1 = new QLabel("Seconds", this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    placeTwips(Label1, 240, 960, 3720, 840);
    OkButton = new QPushButton("OK", this);
    OkButton->setObjectName("OkButton");
    placeTwips(OkButton, 1440, 1920, 1215, 375);

    // toggled also fires for the button being switched off, which must not load its timer.
    connect(AutoSeekOpt, &QRadioButton::toggled, this, [this](bool on) { if (on) AutoSeekOpt_Click(); });
    connect(PostTrigOpt, &QRadioButton::toggled, this, [this](bool on) { if (on) PostTrigOpt_Click(); });
    connect(AutoSeekScroll, &QScrollBar::valueChanged, this, [this] { AutoSeekScroll_Change(); });
    connect(OkButton, &QPushButton::clicked, this, [this] { OkButton_Click(); });
    // Comes after the connections, because this toggle loads the AutoSeek time and fills in the
    // label.
    AutoSeekOpt->setChecked(true);
}

void SetAutoSeekForm::showModal()
{
    exec();
}

// Shows a timer's value, also when the scroll position stays where it is.
void SetAutoSeekForm::showSeconds(int seconds)
{
    {
        // Without the blocker a moved bar would run AutoSeekScroll_Change twice. The direct call
        // below is still needed: if both timers hold 10 seconds, switching between them does not
        // move the bar, yet the label must change.
        const QSignalBlocker quiet(AutoSeekScroll);
        // 6 seconds becomes position 55. The bar clamps to its range, so a time of 90 gives -29,
        // lands on 1 and is written back as 60 seconds.
        AutoSeekScroll->setValue(positionOf(seconds));
    }
    AutoSeekScroll_Change();
}

void SetAutoSeekForm::AutoSeekOpt_Click()
{
    if (form_)
        showSeconds(form_->AutoSeekTime);
}

void SetAutoSeekForm::PostTrigOpt_Click()
{
    if (form_)
        showSeconds(form_->PostTriggerTime);
}

void SetAutoSeekForm::AutoSeekScroll_Change()
{
    // positionOf is its own inverse: position 55 gives 6 seconds again.
    const int seconds = positionOf(AutoSeekScroll->value());
    AutoSeekLimit->setText(numericText(seconds));
    const QString shown = AutoSeekLimit->text();
    if (AutoSeekOpt->isChecked()) {
        // The number's text begins with a space (" 6"), so "final" is followed by none here.
        Label1->setText("Auto-seek new files to the final" + shown + " seconds of video.");
        if (form_) {
            form_->AutoSeekTime = seconds;
            form_->AutoSeekMenu->setText("AutoSeek to final" + shown + " seconds");
        }
    } else {
        Label1->setText("Stop recording " + shown + " seconds after audio trigger occurs.");
        if (form_)
            form_->PostTriggerTime = seconds;
    }
}

void SetAutoSeekForm::OkButton_Click()
{
    // Reading the text as a number drops its leading space, so " 6" is stored as "6".
    if (AutoSeekOpt->isChecked())
        writeSetting("AutoSeek", QString::number(qint64(readAsNumber(AutoSeekLimit->text()))));
    accept();
}

// OK, Escape and the close box unload the window; the next opening builds it afresh.
void SetAutoSeekForm::unload()
{
    // Closing can pass through both closeEvent() and done(); the second call finds the instance
    // already forgotten and leaves a newer window alone.
    if (instance_ != this)
        return;
    // Cleared by hand because deleteLater() destroys the window later; until then loaded() would
    // still be true and instance() would return the closing window.
    instance_ = nullptr;
    deleteLater();
}

void SetAutoSeekForm::done(int result)
{
    // The object outlives unload() thanks to the deferred deletion, so the base class can still
    // finish the dialog.
    unload();
    QDialog::done(result);
}

void SetAutoSeekForm::closeEvent(QCloseEvent* event)
{
    unload();
    QDialog::closeEvent(event);
}

} // namespace kestrova
