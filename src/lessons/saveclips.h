#pragma once
// The movie window "Create Movie": the clips of the clip cutter listed by name, previewed,
// dropped from the list and written in list order as one movie. Its editing control is also
// the writer the clip cutter saves single clips with, so its reports drive both windows'
// progress displays. One window for the program's life; unloading empties its list.
#include <QDialog>
#include <QList>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace kestrova {

class VideoEditX;

struct MovieClip {
    QString name;
    int position = 0;   // index in the clip cutter
    long start = 0;     // ms of the source
    long end = 0;
};

class saveclips : public QDialog {
    Q_OBJECT
public:
    static saveclips& instance();

    int numclips = 0;
    QList<MovieClip> movieClips;
    int completePauseMs = 1000;   // "SAVE COMPLETE" shows this long

    VideoEditX* VideoEditX1 = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton *previewselected = nullptr, *previewall = nullptr, *createmovie = nullptr, *removeclip = nullptr;
    QPushButton *setcompression = nullptr, *exit = nullptr, *cancelsave = nullptr;
    QLabel* savinglabel = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    void Initialize_cliplist();
    void cleardatabase();
    void unload();

    void createmovie_Click();
    void previewselected_Click();
    void previewall_Click();
    void removeclip_Click();
    void setcompression_Click();
    void exit_Click();
    void cancelsave_Click();
    void VideoEditX1_Progress(long percent);
    void VideoEditX1_Complete();

private:
    explicit saveclips(QWidget* parent = nullptr);
    void buildTimeline();
    void setPreviewAndSaveEnabled(bool enabled);
    void appendClipsNamed(const QString& name);
    QString sourceFile() const;
};

} // namespace kestrova
