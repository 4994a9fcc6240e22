#pragma once
// The clip cutter window "Video Clipping": the open video plays in a mixer; named clips are
// marked by begin and end, previewed, deleted, found by game tag, written one per file and
// handed to the movie window. One window for the program's life: its public fields (the
// tag replay lead and the clip tables) keep their values while it is closed; every opening
// loads it afresh with no clips.
#include "controls/timeline.h"
#include "lessons/clipfiles.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSlider;
class QTimer;

namespace kestrova {

class VideoEditX;
class VideoMixerX;
class form1;

// The naming window "Name your Clip!".
class ClipName : public QDialog {
    Q_OBJECT
public:
    explicit ClipName(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* OkClip = nullptr;
    QPushButton* CancelClip = nullptr;
};

class videocllpping : public QDialog {
    Q_OBJECT
public:
    static videocllpping& instance();

    long tagtime = 0;                         // seconds before a tag at which tag replay starts
    int clipcount = 0;
    std::array<long, kMaxClips> clipInMs{};   // ms of the source
    std::array<long, kMaxClips> clipOutMs{};
    // Pause after "SAVE COMPLETE" before the label goes, ms.
    int completePauseMs = 1000;

    // What the window works on; set by the main window before it is shown.
    form1* main = nullptr;

    VideoMixerX* VideoMixerX1 = nullptr;      // exists while the window is loaded
    QWidget* viewPlace = nullptr;             // the view's place, kept while no mixer is there
    VideoEditX* VideoEditX1 = nullptr;        // the previewer
    QListWidget* List2 = nullptr;
    QPushButton *stopplay = nullptr, *Slower = nullptr, *Faster = nullptr, *markbegin = nullptr;
    QSlider* Slider1 = nullptr;
    QLabel *Label1 = nullptr, *Speed = nullptr, *Framecount = nullptr;
    QPushButton *leftzoomin = nullptr, *zoomout = nullptr;
    QPushButton *playselected = nullptr, *stopclip = nullptr, *saveclip = nullptr, *saveallcips = nullptr;
    QPushButton *deleteclip = nullptr, *deleteallclips = nullptr, *Set_compression = nullptr;
    QPushButton *Command2 = nullptr, *exit = nullptr;
    QComboBox* TagCombo = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* cancel_save = nullptr;
    QLabel* savinglabel = nullptr;
    QTimer* Timer1 = nullptr;

    long mixerlayer = 0;
    bool isplaying = false;
    double playrate = 1.0;
    bool markpending = false;
    double markstartms = 0, markendms = 0;
    // The view's size, 720 x 480 at full size (the whole mixer), smaller when zoomed in.
    int viewwidth = 720, viewheight = 480, viewleft = 0, viewtop = 0;
    int rememberedSlider = 1;

    void Form_Load();
    void unload();
    bool loaded() const { return VideoMixerX1 != nullptr; }

    void stopplay_Click();
    void Faster_Click();
    void Slower_Click();
    void Slider1_Scroll();
    void Slider1_Click();
    void Timer1_Timer();
    void leftzoomin_Click();
    void zoomout_Click();
    void markbegin_Click();
    void List2_Click();
    void playselected_Click();
    void stopclip_Click();
    void deleteclip_Click();
    void deleteallclips_Click();
    void TagCombo_Click(int index);
    void Exit_Click();
    void saveclip_Click();
    void saveallcips_Click();
    void Set_compression_Click();
    void cancel_save_Click();
    void Command2_Click();

    // Sets the writer's codec from the preferred codec's name; -1 when it is not installed.
    void setCompression();
    // Tells the coach, in a message, when a write used another codec to keep the frame rate.
    void tellCodecSwap(long chosen, const TimelineResult& result, const QString& written);
    void previewcliplocal(int index);
    void showPreview(int row);
    // The save progress display while a write runs.
    void showSaveProgress();
    void onWriterProgress(long percent);
    void onWriterComplete();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit videocllpping(QWidget* parent = nullptr);
    void buildControls();
    void pausePlayer();
    void stopPreview();
    void closePreview();   // stops a running preview and hides it
    bool endMarkPending();
    double position();
    double shownFrameMs(qint64 framesAfter);
    void showPosition();
    void placeView();
    void showRate();
    void sliderToPosition();
    void storeClip();
    QString saveDialog(const QString& preset);
    void showSaveComplete(bool complete);
    void loadTags();
};

} // namespace kestrova
