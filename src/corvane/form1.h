#pragma once
// The lesson player's window: a lesson video and its voice file played together, looping
// without end. Sizes and places are in twips (15 per pixel).
#include <QMainWindow>
#include <QString>

class QAction;
class QComboBox;
class QPushButton;
class QSlider;
class QTimer;

namespace kestrova { class VideoCapX; class VoicePlayer; }

namespace corvane {

// The voice file of a lesson: the video's folder, its base name and ".wav".
QString voiceFileOf(const QString& videoPath);
// Slider units of 100 ms, halves to the even neighbour.
int positionUnits(double ms);

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    // The video player is made here unless one is handed over (tests hand a stand-in).
    explicit Form1(kestrova::VideoCapX* video = nullptr, QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up: the message about the lessons folder, then File > Open.
    void Form_Load();
    void Open_Click();
    void openLesson(const QString& lesson);
    void listLessonVideos();
    void Command1_Click();
    void start_Click();
    void stop_Click();
    void pos_Scroll();
    void Timer1_Timer();
    void Volume_Scroll();
    void fullScreen_Click();
    void Reset_Click();

    kestrova::VideoCapX* VideoCapX1 = nullptr;  // the lesson video
    kestrova::VoicePlayer* VideoCapX2 = nullptr; // the voice file, never shown
    QPushButton* Command1 = nullptr;
    QSlider* pos = nullptr;                     // position in 100 ms units
    QSlider* Volume = nullptr;
    QComboBox* Video_list = nullptr;
    QTimer* Timer1 = nullptr;

    long playerVideoWidth = 0;                  // pixels, of the file opened last
    long playerVideoHeight = 0;
    long origVidWidth = 0;                      // pixels, of the current lesson
    long origVidHeight = 0;
    QString lessonFolder;                       // folder of the lesson chosen last

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void layoutControls();
    void restartAtEnd();
    void keepVoiceWithVideo();
};

} // namespace corvane
