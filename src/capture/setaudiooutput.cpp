/*
 * Lets the coach pick the sound output, using the position in the list as the device index and the
 * last entry, "Default", as -1. A selection goes straight into the owner's defaultaudiodevice, so
 * closing the window without OK does not undo it; OK also hands the index to the left player.
 */
#include "capture/setaudiooutput.h"

#include "app/form1.h"
#include "app/twips.h"
#include "controls/audioplayback.h"
#include "controls/videocapx.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace kestrova {

setaudiooutput::setaudiooutput(form1& owner) : QDialog(&owner), form_(&owner)
{
    setObjectName("setaudiooutput");
    setWindowTitle("Set Audio Output Device");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    // exec() deletes a dialog with this attribute when it ends, so create the window with new and
    // do not touch it after showModal().
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(toPixels(4680), toPixels(1800));
    Label1 = new QLabel("Select Audio Device", this);
    Label1->setObjectName("Label1");
    placeTwips(Label1, 240, 120, 4200, 255);
    AudioDevice = new QComboBox(this);
    AudioDevice->setObjectName("AudioDevice");
    placeTwips(AudioDevice, 240, 480, 4200, 315);
    OkButton = new QPushButton("OK", this);
    OkButton->setObjectName("OkButton");
    placeTwips(OkButton, 1740, 1080, 1215, 375);

    AudioDevice->addItems(audioOutputNames());
    AudioDevice->addItem("Default");
    const long current = owner.defaultaudiodevice;
    // With three outputs the list has four entries: 0 to 2 select an output, while -1 or an index
    // of 3 or more falls back to "Default" at position 3.
    AudioDevice->setCurrentIndex(current >= 0 && current < AudioDevice->count() - 1 ? int(current)
                                                                                     : AudioDevice->count() - 1);
    // Writes the selection back before the signal is connected, so an index that fell back to
    // "Default" becomes -1 on opening.
    AudioDevice_Click();
    connect(AudioDevice, &QComboBox::currentIndexChanged, this, [this] { AudioDevice_Click(); });
    connect(OkButton, &QPushButton::clicked, this, [this] { OkButton_Click(); });
}

void setaudiooutput::showModal()
{
    exec();
}

long setaudiooutput::chosenDevice() const
{
    const int chosen = AudioDevice->currentIndex();
    return chosen < 0 || chosen == AudioDevice->count() - 1 ? -1 : chosen;
}

void setaudiooutput::AudioDevice_Click()
{
    if (form_)
        form_->defaultaudiodevice = chosenDevice();
}

void setaudiooutput::OkButton_Click()
{
    if (form_ && form_->VideoCapX1)
        form_->VideoCapX1->setAudioDeviceIndex(chosenDevice());
    accept();
}

} // namespace kestrova
