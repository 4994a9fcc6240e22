#pragma once
// An in-memory FrameSource for player tests: every frame carries its index as the test clips'
// bar code on grey. It counts decodes and notices two callers inside frame() at once.
#include "controls/framesource.h"

#include <QPainter>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace kestrova::test {

struct SyntheticStats {
    std::atomic<int> decodes{0};
    std::atomic<bool> overlapped{false}; // two threads decoded at the same time
    std::atomic<bool> deinterlace{false};
};

inline QImage barCodeFrame(qint64 index, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    QPainter painter(&picture);
    for (int bit = 0; bit < 20 && (bit + 1) * 16 <= width; ++bit)
        painter.fillRect(bit * 16, 0, 16, 16, (index >> bit) & 1 ? Qt::white : Qt::black);
    return picture;
}

class SyntheticFrameSource : public FrameSource {
public:
    SyntheticFrameSource(FrameSourceInfo info, std::shared_ptr<SyntheticStats> stats,
                         std::chrono::milliseconds decodeTime = {})
        : info_(info), stats_(std::move(stats)), decodeTime_(decodeTime)
    {
    }
    const FrameSourceInfo& info() const override { return info_; }
    QImage frame(qint64 index) override
    {
        if (busy_.exchange(true))
            stats_->overlapped = true;
        ++stats_->decodes;
        std::this_thread::sleep_for(decodeTime_);
        busy_ = false;
        if (index < 0 || index >= info_.frameCount)
            return QImage();
        return barCodeFrame(index, info_.width, info_.height);
    }
    void setDeinterlace(bool on) override { stats_->deinterlace = on; }
    void setCacheBudget(qint64) override {}
    qint64 cacheBytes() const override { return 0; }

private:
    FrameSourceInfo info_;
    std::shared_ptr<SyntheticStats> stats_;
    std::chrono::milliseconds decodeTime_;
    std::atomic<bool> busy_{false};
};

} // namespace kestrova::test
