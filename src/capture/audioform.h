#pragma once
// The audio trigger monitor ("Audio Trigger Monitor"): listens to the sound input through the
// main window's audio recorder, shows the level against a threshold and raises "Triggered!" when
// the level reaches it; in Audio Trigger Mode a trigger ends camera 1's recording the
// post-trigger time later. Loaded on first use, it mostly works hidden; closing it stops the
// recorder. The monitor reads levels only and writes no sound file.
#include <QDialog>
#include <QPointer>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QTimer;

namespace kestrova {

class form1;
class PositionSlider;

class AudioForm : public QDialog {
    Q_OBJECT
public:
    static AudioForm& instance();   // loads the window on first use
    static bool loaded();
    static void setOwner(form1* owner);

    QComboBox* Combo1 = nullptr;         // input devices, in the recorder's order
    QComboBox* Combo2 = nullptr;         // lines of the current device
    PositionSlider* Slider1 = nullptr;   // threshold 0..100; its selection shows the level
    QCheckBox* ManualThreshold = nullptr; // "Override": the threshold is the slider value itself
    QFrame* Frame1 = nullptr;            // red box with "Triggered!"
    QLabel* TriggeredLabel = nullptr;
    QLabel* InputFailure = nullptr;      // why the last start heard nothing; shown only then
    QTimer* Timer1 = nullptr;            // the detector, every 10 ms while monitoring
    QTimer* Timer2 = nullptr;            // the wait after a trigger

    // Not shown: the file types and the recorder's wave formats with the chosen one.
    const QStringList fileTypes = {"WAV", "MP3", "WMA", "OGG", "VOX", "AU", "AIFF", "MP4", "FLAC"};
    QStringList waveFormats;
    int waveFormat = -1;
    long silenceLevel = 0;               // recorder peak units, the slider value x 327

    void monitorSound();   // (re)starts the recorder for levels and the detector
    void stopMonitor();    // stops the recorder when the monitor is what records
    void showModal();

    void Combo1_Click();
    void Slider1_Click();
    void Timer1_Timer();
    void Timer2_Timer();

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    explicit AudioForm(form1* owner);
    void buildControls();
    void Form_Load();
    void Form_Unload();
    void unloadOnce();
    void fillFromRecorder();
    void fillLines();
    void showTriggered(bool shown);
    void showInputFailure(const QString& reason);
    bool lessonHoldsRecorder() const;

    static QPointer<AudioForm> instance_;
    static QPointer<form1> owner_;
    bool filled_ = false;                // the lists hold the recorder's entries
    bool inputFailed_ = false;           // the last start could not open the input
    QPointer<form1> form_;               // the main window holding the recorder; may be null
};

} // namespace kestrova
