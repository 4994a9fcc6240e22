// A player shown smaller than its video, with nothing laid over the frames, converts each frame
// straight to the shown size; the picture at native size is made only when it is asked for.
#include "controls/videocapxplayer.h"

#include "readerclips.h"
#include "support/waiting.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::test;

namespace {

// The real frame source, counting the frames asked for at native size.
class CountingSource : public FrameSource {
public:
    explicit CountingSource(std::unique_ptr<FrameSource> source) : source_(std::move(source)) {}
    const FrameSourceInfo& info() const override { return source_->info(); }
    QImage frame(qint64 index) override
    {
        ++nativeFrames;
        return source_->frame(index);
    }
    void setShownSize(QSize size) override { source_->setShownSize(size); }
    QImage shownFrame(qint64 index) override { return source_->shownFrame(index); }
    void setDeinterlace(bool on) override { source_->setDeinterlace(on); }
    void setCacheBudget(qint64 bytes) override { source_->setCacheBudget(bytes); }
    qint64 cacheBytes() const override { return source_->cacheBytes(); }
    bool fillAhead() override { return source_->fillAhead(); }

    std::atomic<int> nativeFrames{0};

private:
    std::unique_ptr<FrameSource> source_;
};

class ShownTest : public ::testing::TestWithParam<TestClip> {
protected:
    void SetUp() override
    {
        const QString path = makeTestClip(GetParam());
        ASSERT_FALSE(path.isEmpty());
        ASSERT_EQ(player.OpenFile(path), 0);
        native = QSize(GetParam().width, GetParam().height);
        shown = native / 2;
        player.resize(shown);
        long w = shown.width(), h = shown.height();
        player.SetDisplaySize(w, h);
        player.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&player, kPatienceMs));
    }
    void TearDown() override { player.CloseFile(); }
    void seekTo(qint64 index) { player.SeekToMs(msOfFrame(index, qint64(player.FrameCount()), player.DurationMs())); }
    // The frame the control shows on the screen, read at native size.
    int shownCode(bool mirrored = false)
    {
        const QImage screen = player.grab().toImage().scaled(native);
        return readFrameIndex(mirrored ? screen.mirrored(true, false) : screen);
    }

    QSize native, shown;
    CountingSource* source = nullptr;
    VideoCapXPlayer player{nullptr, [this](const QString& path, QString* error) -> std::unique_ptr<FrameSource> {
                               auto opened = openFrameSource(path, error);
                               if (!opened)
                                   return nullptr;
                               auto counting = std::make_unique<CountingSource>(std::move(opened));
                               source = counting.get();
                               return counting;
                           }};
};

} // namespace

// Steps, seeks both ways and pauses for the cache filler show their frame on the screen, never
// converted at native size; the picture asked for is the native frame.
TEST_P(ShownTest, PlainFramesAreConvertedAtTheShownSize)
{
    seekTo(3);
    const int before = source->nativeFrames;
    QStringList wrong;
    const qint64 targets[] = {4, 5, 6, 20, 19, 18, 30, 33, 36, 39, 2};
    for (const qint64 target : targets) {
        if (target == qint64(player.CurrentFrame()) + 1)
            player.StepFrame();
        else
            seekTo(target);
        QTest::qWait(target % 3 == 0 ? 20 : 0);
        if (shownCode() != target)
            wrong << QString("%1->%2").arg(target).arg(shownCode());
    }
    EXPECT_TRUE(wrong.isEmpty()) << "asked->shown: " << wrong.join(' ').toStdString();
    EXPECT_EQ(source->nativeFrames, before) << "a frame was converted at native size";

    const QImage picture = player.CurrentPicture();
    EXPECT_EQ(picture.size(), native);
    EXPECT_EQ(readFrameIndex(picture), 2);
    EXPECT_EQ(source->nativeFrames, before + 1);
}

// Play at the shown size (each next frame decoded while the one before scales) shows the frames
// on the screen in order up to the last, none converted at native size.
TEST_P(ShownTest, PlayShowsTheFramesInOrderAtTheShownSize)
{
    const int before = source->nativeFrames;
    QSignalSpy ended(&player, &VideoCapX::PlayEnded);
    QList<int> seen{shownCode()};
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (const int code = shownCode(); code != seen.last())
            seen << code;
    });
    watch.start(5);
    player.Play();
    ASSERT_TRUE(ended.wait(kPatienceMs));
    watch.stop();
    const int last = int(player.FrameCount()) - 1;
    if (seen.last() != last)
        seen << shownCode();
    QStringList shownCodes;
    for (const int code : seen)
        shownCodes << QString::number(code);
    EXPECT_EQ(seen.first(), 0);
    EXPECT_EQ(seen.last(), last);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "shown: " << shownCodes.join(' ').toStdString();
    EXPECT_EQ(source->nativeFrames, before) << "a frame was converted at native size";
}

// A drawing or a text slot needs the frame at native size; a flip does not, and still shows
// the frame mirrored; taking the drawing away converts at the shown size again.
TEST_P(ShownTest, DrawingsComposeAtNativeSizeAndFlipsStayScaled)
{
    QImage drawing(native, QImage::Format_RGB32);
    drawing.fill(Qt::white);
    drawing.setPixel(native.width() / 2, native.height() - 2, qRgb(0, 255, 0));
    struct Case {
        const char* name;
        std::function<void()> set, unset;
        bool native, mirrored;
    };
    const Case cases[] = {
        {"drawing", [&] { player.SetOverlayBitmap(drawing, 0, 0, 0xFFFFFF); },
         [&] { player.SetOverlayBitmap(QImage(), 0, 0, 0); }, true, false},
        {"text", [&] { player.SetTextOverlay(3, "12.5 mph", 4, native.height() / 2, "Arial", 10, 0xFF, 1); },
         [&] { player.SetTextOverlay(3, "", 0, 0, "Arial", 10, 0, 0); }, true, false},
        {"flip", [&] { player.setFlipMode(-1); }, [&] { player.setFlipMode(0); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seekTo(10);
        c.set();
        const int before = source->nativeFrames;
        player.StepFrame();
        EXPECT_EQ(shownCode(c.mirrored), 11);
        EXPECT_EQ(source->nativeFrames > before, c.native);
        c.unset();
        const int after = source->nativeFrames;
        player.StepFrame();
        EXPECT_EQ(shownCode(), 12);
        EXPECT_EQ(source->nativeFrames, after);
    }
}

INSTANTIATE_TEST_SUITE_P(Clips, ShownTest, ::testing::Values(h264BFramesClip(), dvClip()),
                         [](const auto& info) { return info.param.name.toStdString(); });
