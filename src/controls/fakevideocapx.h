#pragma once
// A scriptable stand-in for the video control, for tests of its callers: any frame count,
// duration, size and failures, including combinations real files never give (fewer
// milliseconds than frames). Its picture carries the shown frame's index as a bar code.
#include "controls/videocapx.h"

#include <QList>
#include <QSet>

namespace kestrova {

class FakeVideoCapX : public VideoCapX {
    Q_OBJECT
public:
    struct Script {
        double frameCount = 100;
        long durationMs = 4000;
        long width = 320;
        long height = 240;
    };

    explicit FakeVideoCapX(QWidget* parent = nullptr);

    Script script;             // what the next OpenFile reports
    QSet<QString> failingFiles; // OpenFile of these answers -1
    QStringList calls;         // every operation, e.g. "OpenFile(a.avi)", "SeekToMs(40)"

    long OpenFile(const QString& fileName) override;
    void CloseFile() override;
    void Play() override;
    void Pause() override;
    void SeekToMs(double ms) override;
    long PositionMs() const override;
    double CurrentFrame() const override { return frame_; }
    void StepFrame() override;
    void SetRate(double rate) override;
    double FrameCount() const override { return open_.frameCount; }
    long DurationMs() const override { return open_.durationMs; }
    void GetVideoSize(long& width, long& height) const override;
    void SetDisplaySize(long& width, long& height) override;
    QImage CurrentPicture() const override;
    void SetMute(long mute) override;
    void FullScreen(long mode) override;
    void setFitToControl(bool fit) override;
    void setAudioDeviceIndex(long index) override;
    void setProcessingMode(long mode) override;
    void setDeinterlace(int on) override;
    void setFlipMode(double mode) override;
    void SetOverlayBitmap(const QImage& bitmap, long x, long y, long transparentColour) override;
    void SetTextOverlay(long slot, const QString& text, long x, long y, const QString& fontName,
                        long fontSize, long colour, long enabled) override;

    // Test controls: reach the end as playback would.
    void finishPlayback();
    bool playing() const { return playing_; }
    double rate() const { return rate_; }
    QString fileName() const { return fileName_; }
    QImage overlay() const { return overlay_; }

private:
    void log(const QString& call) { calls << call; }

    Script open_{0, 0, 0, 0};
    QString fileName_;
    double frame_ = 0;
    double rate_ = 1.0;
    bool playing_ = false;
    QImage overlay_;
};

} // namespace kestrova
