#pragma once
// The lesson review window. Until the review itself is built it serves, hidden, as the host of
// the movie writer: the control the exports, the lesson merge and trimming write, recompress and
// list codecs with. Loaded on first use; unloading it discards the writer, which stops a
// recompression in progress, and the next use loads a fresh one.
#include <QPointer>
#include <QWidget>

namespace kestrova {

class MsgForm;
class VideoCapX;

class MovieMaker : public QWidget {
    Q_OBJECT
public:
    // The window, loaded hidden on first use; owned by the owner window when one is set.
    static MovieMaker* instance();
    static bool loaded();
    static void unload();
    static void setOwner(QWidget* owner);

    VideoCapX* VideoCapX1 = nullptr;   // the movie writer
    bool recompressionComplete = false;
    bool CancelRecompress = false;     // the answer the progress event gives; nothing sets it

    // The progress window a recompression drives, and the wait its completion ends.
    QPointer<MsgForm> progressWindow;
    int waitToken = 0;

    void videocapx1_RecompressProgress(long percent, long& cancel);
    void videocapx1_Recompresscompleted();

private:
    explicit MovieMaker(QWidget* parent);
    void Form_Load();

    static QPointer<MovieMaker> instance_;
    static QPointer<QWidget> owner_;
};

} // namespace kestrova
