#pragma once
// The timeline editing control: pieces of videos appended to a timeline, previewed inside the
// control or written into a new file with a codec of the writers' table. Writing runs on a
// worker thread; Run() waits for it while serving events, so progress shows and a Stop from a
// button acts during the write. A write, a preview's end and Stop all empty the timeline.
#include "controls/timeline.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

#include <memory>

class QTimer;

namespace kestrova {

class FrameSource;

class VideoEditX : public QWidget {
    Q_OBJECT
public:
    explicit VideoEditX(QWidget* parent = nullptr);
    ~VideoEditX() override;

    // Appends [StartMS, EndMS) of a file to the timeline.
    void AddVideo(const QString& Filename, double StartMS, double EndMS);
    // Appends frames first .. end - 1 of a file.
    void AddVideoFrames(const QString& Filename, qint64 first, qint64 end);
    QList<TimelinePiece> timeline() const { return pieces_; }

    // Codec of the next written file: a position in the codec list; -1 uncompressed.
    long VideoCodecIndex() const { return codecIndex_; }
    void setVideoCodecIndex(long index) { codecIndex_ = index; }
    long GetVideoCodecCount() const;
    QString GetVideoCodecName(long index) const;

    // The next write may replace its source (a trim writes over the video it shortens); any other
    // write refuses a target that is one of its sources.
    void setReplacesSource(bool replaces) { replacesSource_ = replaces; }

    // With a file name: writes the timeline into it and returns when the file is complete or the
    // write was stopped; true only when the file was written. With an empty name: starts a
    // preview of the timeline in the control and returns at once (true when it has frames).
    // While a write runs, both are refused (false) and the timeline is emptied.
    bool Run(const QString& Output);
    // Starts writing and returns at once; Complete follows on the window thread.
    bool Begin(const QString& Output);
    // Ends a write or a preview and empties the timeline; raises Complete when one was running.
    void Stop();
    // The preview's position in ms; -1 while no preview is loaded.
    double GetPosition() const;

    bool writing() const;
    // How the last write ended and why it failed.
    TimelineResult lastResult() const { return lastResult_; }

signals:
    void Progress(long Percent);
    void Complete();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool refuseWhileWriting();
    void showNextPreviewFrame();
    void endPreview();
    void finishWrite(const TimelineResult& result);

    QList<TimelinePiece> pieces_;
    long codecIndex_ = -1;
    bool replacesSource_ = false;
    TimelineResult lastResult_;
    struct Writing;
    std::unique_ptr<Writing> writing_;
    struct Preview;
    std::unique_ptr<Preview> preview_;
    QTimer* previewTimer_ = nullptr;
    QImage shown_;
};

} // namespace kestrova
