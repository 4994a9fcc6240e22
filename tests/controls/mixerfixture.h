#pragma once
// Shared by the mixer tests: frame-index clips, a mixer on a clock the test sets, and waits for
// what the decode workers deliver.
#include "controls/videomixerxplayer.h"

#include "support/testvideo.h"
#include "support/waiting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace kestrova::test {

// 320x240 clips with the index bar code: 50 frames at 25 fps (2000 ms), 30 frames at 10 fps.
inline QString clip25() { return makeTestClip({"mixer_25fps", "avi", 320, 240, "25", 50, {"-c:v", "mjpeg", "-q:v", "2"}}); }
inline QString clip10() { return makeTestClip({"mixer_10fps", "avi", 320, 240, "10", 30, {"-c:v", "mjpeg", "-q:v", "2"}}); }

// Serves events until `done` holds or `timeoutMs` passes; returns `done()`.
template <typename Predicate>
bool waitFor(Predicate done, int timeoutMs = kestrova::test::kPatienceMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QTest::qWait(1);
    return done();
}

// The index bar code of the mix inside `rect` (a layer placed at its native size).
inline int indexIn(const QImage& mix, const QRect& rect)
{
    return readFrameIndex(mix.copy(rect));
}

// A file's frame source that notes the highest frame index asked of it. A layer's decode worker
// asks for frame i + 1 only after frame i is in its queue, so that index tells how far ahead the
// worker has decoded.
class WatchedFrameSource : public FrameSource {
public:
    WatchedFrameSource(std::unique_ptr<FrameSource> file, std::shared_ptr<std::atomic<qint64>> highestAsked)
        : file_(std::move(file)), highestAsked_(std::move(highestAsked))
    {
    }
    const FrameSourceInfo& info() const override { return file_->info(); }
    QImage frame(qint64 index) override
    {
        qint64 known = highestAsked_->load();
        while (index > known && !highestAsked_->compare_exchange_weak(known, index)) {
        }
        return file_->frame(index);
    }
    void setDeinterlace(bool on) override { file_->setDeinterlace(on); }
    void setCacheBudget(qint64 bytes) override { file_->setCacheBudget(bytes); }
    qint64 cacheBytes() const override { return file_->cacheBytes(); }

private:
    std::unique_ptr<FrameSource> file_;
    std::shared_ptr<std::atomic<qint64>> highestAsked_;
};

class MixerFixture : public ::testing::Test {
protected:
    MixerFixture() { mixer.resize(640, 240); }

    // Waits until the worker of the file opened last has decoded frame `index` and queued it.
    bool waitForDecodeAhead(qint64 index)
    {
        return !highestAsked.empty() && waitFor([&] { return highestAsked.back()->load() > index; }, kestrova::test::kPatienceMs);
    }

    double nowMs = 0; // the mixer's clock
    // The highest frame asked of each file opened, in the order they were opened.
    std::vector<std::shared_ptr<std::atomic<qint64>>> highestAsked;
    VideoMixerXPlayer mixer{nullptr, [this](const QString& path, QString* error) { return watch(path, error); },
                            [this] { return nowMs; }};

private:
    std::unique_ptr<FrameSource> watch(const QString& path, QString* error)
    {
        std::unique_ptr<FrameSource> file = openFrameSource(path, error);
        if (!file)
            return file;
        highestAsked.push_back(std::make_shared<std::atomic<qint64>>(-1));
        return std::make_unique<WatchedFrameSource>(std::move(file), highestAsked.back());
    }
};

} // namespace kestrova::test
