#pragma once
// The lesson review window ("Video Lesson Review"): plays a finished lesson with its voice and
// lets the instructor keep or discard it. Its first control is also the system's movie writer
// and recompressor, hidden: the exports, the lesson merge and trimming write, recompress and
// list codecs with it. Loaded on first use; unloading it discards the writer, which stops a
// recompression in progress, and the next use loads a fresh one.
#include <QPointer>
#include <QRect>
#include <QWidget>

class QPushButton;

namespace kestrova {

class MsgForm;
class VideoCapX;
class VoicePlayer;

class MovieMaker : public QWidget {
    Q_OBJECT
public:
    // The window, loaded hidden on first use; owned by the owner window when one is set.
    static MovieMaker* instance();
    static bool loaded();
    static void unload();
    static void setOwner(QWidget* owner);

    VideoCapX* VideoCapX1 = nullptr;   // the lesson video; the movie writer
    VoicePlayer* VideoCapX2 = nullptr; // the voice, played beside the video
    QPushButton* Command1 = nullptr;   // "Replay"
    QPushButton* Command2 = nullptr;   // "Discard"
    QPushButton* Command3 = nullptr;   // "Save"
    bool recompressionComplete = false;
    bool CancelRecompress = false;     // the answer the progress event gives; nothing sets it

    // The progress window a recompression drives, and the wait its completion ends.
    QPointer<MsgForm> progressWindow;
    int waitToken = 0;

    // Shows the lesson `video` with its `voice` modally until Save, Discard or the close box.
    // True when the instructor discarded the lesson (its files are then deleted).
    bool review(const QString& video, const QString& voice, const QString& messageTitle);

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void videocapx1_RecompressProgress(long percent, long& cancel);
    void videocapx1_Recompresscompleted();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit MovieMaker(QWidget* parent);
    void Form_Load();
    void buildReviewControls();
    void fitVideoInBox();

    QRect videoBox_;   // where the lesson shows, pixels; the video keeps its shape inside it
    QString video_, voice_, title_;
    bool discarded_ = false;
    static QPointer<MovieMaker> instance_;
    static QPointer<QWidget> owner_;
};

} // namespace kestrova
