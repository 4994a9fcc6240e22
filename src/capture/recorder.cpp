// Entering the capture panel: the recorder's lists are filled from camera 1 and the stored
// choices are handed back to the cameras through the lists' selection steps.
#include "app/form1.h"

#include "app/panelholder.h"
#include "app/services.h"
#include "app/settings.h"
#include "app/vbcompat.h"
#include "capture/capturelogic.h"
#include "capture/recordinglogic.h"
#include "controls/videocapx.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>

namespace kestrova {

namespace {
// Names 0 .. count - 1 of one of the control's tables.
template <typename Name>
QStringList names(long count, Name name)
{
    QStringList list;
    for (long i = 0; i < count; ++i)
        list << name(i);
    return list;
}

long storedNumber(const QString& key, const QString& defaultValue = QString())
{
    return long(readAsNumber(readSetting(key, defaultValue)));
}

// A scroll bar takes a stored whole value; one that is not a number or outside the bar's
// range leaves the bar where it is.
void restoreBar(QScrollBar* bar, const QString& text)
{
    const std::optional<int> value = wholeValue(text);
    if (value && *value >= bar->minimum() && *value <= bar->maximum())
        bar->setValue(*value);
}
} // namespace

void form1::initRecorder()
{
    VideoCapX* camera1 = VideoCapX2[0];
    camera1->setRecorderMode(0);
    camera1->setConnected(false);
    VideoCapX2[1]->setConnected(false);
    const long devices = camera1->VideoDeviceCount();
    if (devices == 0) {
        MsgBox("A video capture device has not been detected on this system. Please attach your video camera "
               "or capture device, and then restart the analyzer.",
               vbOKOnly, vendorProduct, this);
        SStab->setTabEnabled(2, false);
        return;
    }
    refillList(cams, names(devices, [camera1](long i) { return camera1->VideoDeviceName(i); }));
    refillList(Combo6, names(camera1->WmvProfileCount(), [camera1](long i) { return camera1->WmvProfileName(i); }));
    if (Combo6->count() > 0) {
        selectEntry(Combo6, 0);
        camera1->setWmvProfileIndex(Combo6->currentIndex());
    }
    refillList(Combo4, names(camera1->AudioDeviceCount(), [camera1](long i) { return camera1->AudioDeviceName(i); }));
    refillList(VideoCodec, QStringList{"(none)"} + names(camera1->VideoCompressorCount(), [camera1](long i) {
                               return camera1->VideoCompressorName(i);
                           }));
    refillList(AudioCodec, QStringList{"(none)"} + names(camera1->AudioCompressorCount(), [camera1](long i) {
                               return camera1->AudioCompressorName(i);
                           }));

    const QString file = readSetting("3", defaultCaptureFile());
    RecFilename->setText(file.isEmpty() ? defaultCaptureFile() : file);
    QString rate = readSetting("targetframerate", "30");
    if (readAsNumber(rate) > TargetRate->maximum())
        rate = QString::number(TargetRate->maximum());
    restoreBar(Rec_Hscroll1, readSetting("recordTime", "290"));
    restoreBar(TargetRate, rate);

    selectEntry(VideoCodec, storedNumber("5", "-1"));
    selectEntry(AudioCodec, storedNumber("6", "-1"));
    if (Combo4->count() > 0)
        selectEntry(Combo4, 0);
    camera1->setPreviewOn(true);
    camera1->setCaptureOptionOn(true);
    camera1->setTimeLimitSeconds(10);
    camera1->setTimeLimitFlag(true);
    selectEntry(Combo5, storedNumber("9"));
}

void form1::refreshvidsize()
{
    const QList<CaptureFormat> formats = VideoCapX2[selectedCamera()]->VideoFormats();
    if (!formats.isEmpty()) {
        QStringList entries;
        for (const CaptureFormat& format : formats)
            entries << formatEntry(format);
        refillList(vidsize, entries);
    }
    if (vidsize->count() > 0)
        vidsize->setCurrentIndex(0);
}

void form1::refreshvideoinput()
{
    const VideoCapX* camera = VideoCapX2[selectedCamera()];
    refillList(Combo3, names(camera->VideoInputCount(), [camera](long i) { return camera->VideoInputName(i); }));
    if (Combo3->count() == 0)
        return;
    selectEntry(Combo3, storedNumber(selectedCamera() == 0 ? "63" : "64", "-1"));
}

void form1::updatecombo5()
{
    const VideoCapX* camera1 = VideoCapX2[0];
    refillList(Combo5, names(camera1->ListCount(), [camera1](long i) { return camera1->ListItemName(i); }));
}

void form1::cams_Click() { refreshvideoinput(); }

void form1::Combo3_Click() { VideoCapX2[selectedCamera()]->setVideoInputIndex(Combo3->currentIndex()); }

// The chosen audio device is taken at camera 1's next connection.
void form1::Combo4_Click() { VideoCapX2[0]->setConnected(false); }

void form1::Combo5_Click() { VideoCapX2[0]->setListSelection(Combo5->currentIndex()); }

void form1::Combo6_Click() { VideoCapX2[0]->setWmvProfileIndex(Combo6->currentIndex()); }

// The codec lists begin with "(none)", which stands for no compression (-1).
void form1::VideoCodec_Click() { VideoCapX2[0]->setVideoCompressorIndex(VideoCodec->currentIndex() - 1); }

void form1::AudioCodec_Click() { VideoCapX2[0]->setAudioCompressorIndex(AudioCodec->currentIndex() - 1); }

// A higher bar value gives a lower rate; the setting keeps the bar value, not the rate.
void form1::TargetRate_Change()
{
    TargetFrameRate->setText(numberForm(TargetRate->maximum() - TargetRate->value() + 10));
    writeSetting("targetframerate", numberForm(TargetRate->value()));
}

// A higher bar value gives a shorter limit; the setting keeps the bar value, not the seconds.
// The limit shown is put in force even when the box already reads so (" 10" edited to " 100"
// and entered): setting the same text sends no change.
void form1::Rec_Hscroll1_Change()
{
    {
        const QSignalBlocker quiet(RecordTimeLimit);   // the change handler runs once, changed or not
        RecordTimeLimit->setText(numberForm(kLongestTimeLimit - Rec_Hscroll1->value()));
    }
    RecordTimeLimit_Change();
    writeSetting("recordtime", numberForm(Rec_Hscroll1->value()));
}

// A limit the coach is typing takes effect when entered (RecordTimeLimit_Validate).
void form1::RecordTimeLimit_Change()
{
    if (RecordTimeLimit->isModified())
        return;
    timeLimitInForce = readAsNumber(RecordTimeLimit->text());
    for (VideoCapX* camera : VideoCapX2)
        camera->setTimeLimitSeconds(timeLimitInForce);
}

// Return or leaving the box enters a typed limit: the bar moves to it, so its arrows and wheel
// go on from there. A limit out of range is refused and the one in force shows again.
void form1::RecordTimeLimit_Validate()
{
    if (!RecordTimeLimit->isModified())
        return;
    const std::optional<int> seconds = typedTimeLimit(RecordTimeLimit->text());
    RecordTimeLimit->setModified(false);   // the message box takes the focus: no second check
    if (!seconds) {
        RecordTimeLimit->setText(numberForm(long(timeLimitInForce)));
        MsgBox(timeLimitRefusal(), vbOKOnly | vbExclamation, vendorProduct, this);
        return;
    }
    {
        const QSignalBlocker quiet(Rec_Hscroll1);   // the change handler runs once, moved or not
        Rec_Hscroll1->setValue(kLongestTimeLimit - *seconds);
    }
    Rec_Hscroll1_Change();
}

} // namespace kestrova
