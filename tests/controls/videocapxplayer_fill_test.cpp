// The player fills its frame cache while paused; steps and seeks made while that runs still show
// exactly the frame asked for.
#include "controls/videocapxplayer.h"
#include "support/waiting.h"

#include "readerclips.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::test;

namespace {

// Room for about a dozen 320x240 frames: the window around the playhead is smaller than the clip,
// so filling evicts, and filling backwards decodes again from key frames.
constexpr qint64 kSmallBudget = 12 * 320 * 240 * 3 / 2;

struct FillCase {
    const char* label;
    TestClip clip;
    bool deinterlace = false;
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.label; }

const FillCase kFillCases[] = {
    {"h264_bframes_mp4", h264BFramesClip()},
    {"mpeg2_open_gop_ps",
     {"mpeg2_opengop", "mpg", 320, 240, "25", 60, {"-c:v", "mpeg2video", "-bf", "2", "-g", "12", "-q:v", "2", "-f", "vob"}}},
    {"h264_interlaced_ts_deinterlaced", interlacedTsClip(), true},
};

// A real player over the clip with a small cache; `source` is the frame source it opened.
class FillTest : public ::testing::TestWithParam<FillCase> {
protected:
    void SetUp() override
    {
        const QString path = makeTestClip(GetParam().clip);
        ASSERT_FALSE(path.isEmpty());
        player.setDeinterlace(GetParam().deinterlace ? 1 : 0);
        ASSERT_EQ(player.OpenFile(path), 0);
        ASSERT_NE(source, nullptr);
    }
    bool waitUntilFilled() { return QTest::qWaitFor([this] { return !player.isFillingCache(); }, kestrova::test::kPatienceMs); }
    int shownCode() const { return readFrameIndex(player.CurrentPicture()); }
    void seekTo(qint64 index)
    {
        player.SeekToMs(msOfFrame(index, qint64(player.FrameCount()), player.DurationMs()));
    }

    FrameSource* source = nullptr;
    VideoCapXPlayer player{nullptr, [this](const QString& path, QString* error) {
                               auto opened = openFrameSource(path, error);
                               if (opened)
                                   opened->setCacheBudget(kSmallBudget);
                               source = opened.get();
                               return opened;
                           }};
};

} // namespace

// While paused the cache fills up to its budget; steps both ways with pauses of every length
// between them (the fill caught mid-frame, mid-way or done), then seeks, all show their frame.
TEST_P(FillTest, StepsStayFrameExactWhileTheCacheFills)
{
    ASSERT_TRUE(waitUntilFilled());
    EXPECT_GT(source->cacheBytes(), kSmallBudget / 2) << "nothing was decoded ahead";

    const int pausesMs[] = {0, 1, 3, 8, 30, 0, 15};
    QStringList wrong;
    const auto check = [&] {
        const int code = shownCode();
        if (code != int(player.CurrentFrame()))
            wrong << QString("%1->%2").arg(player.CurrentFrame()).arg(code);
    };
    for (int k = 0; k < 30; ++k) {
        QTest::qWait(pausesMs[k % std::size(pausesMs)]);
        player.StepFrame();
        check();
    }
    for (int k = 0; k < 28; ++k) { // back over two key frames
        QTest::qWait(pausesMs[k % std::size(pausesMs)]);
        seekTo(qint64(player.CurrentFrame()) - 1);
        check();
    }
    for (qint64 target : {50, 7, 33}) {
        QTest::qWait(10);
        seekTo(target);
        check();
    }
    EXPECT_TRUE(wrong.isEmpty()) << "asked->shown: " << wrong.join(' ').toStdString();
    EXPECT_TRUE(waitUntilFilled());
    EXPECT_LE(source->cacheBytes(), kSmallBudget + 2 * 320 * 240 * 4); // a kept picture at most over
}

// A seek made while the fill is under way shows the frame asked for, and the fill then goes on
// around the new place.
TEST_P(FillTest, ASeekDuringTheFillShowsTheFrameAskedFor)
{
    const qint64 targets[] = {45, 44, 12, 11, 58, 0, 23};
    QStringList wrong;
    for (qint64 target : targets) {
        player.StepFrame(); // sets the fill going from here
        QTest::qWait(2);
        seekTo(target);
        if (shownCode() != target || player.CurrentFrame() != double(target))
            wrong << QString("%1->%2").arg(target).arg(shownCode());
    }
    EXPECT_TRUE(wrong.isEmpty()) << "asked->shown: " << wrong.join(' ').toStdString();
    ASSERT_TRUE(waitUntilFilled());
    player.StepFrame();
    EXPECT_EQ(shownCode(), 24);
}

// Moves by a fixed distance (a film strip read at a skip factor) have their pictures made ahead
// at that distance; walks both ways, with the distance changing on the way, show every frame.
TEST_P(FillTest, WalksByAFixedDistanceStayFrameExact)
{
    ASSERT_TRUE(waitUntilFilled());
    struct Walk {
        qint64 from;
        int by;
        int moves;
    };
    const Walk walks[] = {{0, 3, 12}, {40, -4, 9}, {5, 2, 6}, {17, 7, 5}, {59, -1, 4}};
    const int pausesMs[] = {0, 4, 30, 1};
    QStringList wrong;
    int k = 0;
    for (const Walk& walk : walks) {
        for (int m = 0; m <= walk.moves; ++m) {
            QTest::qWait(pausesMs[k++ % std::size(pausesMs)]);
            const qint64 target = walk.from + qint64(m) * walk.by;
            seekTo(target);
            if (shownCode() != target || player.CurrentFrame() != double(target))
                wrong << QString("%1->%2").arg(target).arg(shownCode());
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << "asked->shown: " << wrong.join(' ').toStdString();
    EXPECT_TRUE(waitUntilFilled());
    EXPECT_LE(source->cacheBytes(), kSmallBudget + 2 * 320 * 240 * 4);
}

INSTANTIATE_TEST_SUITE_P(Clips, FillTest, ::testing::ValuesIn(kFillCases),
                         [](const auto& info) { return std::string(info.param.label); });

// A film strip read at a stride keeps only the frames up to the pictures it makes ahead, not the
// cache's whole window; ending it gives the cache its budget back.
TEST(StrideReadTest, TheCacheHoldsOnlyWhatTheReadNeeds)
{
    const QString path = makeTestClip(h264BFramesClip());
    ASSERT_FALSE(path.isEmpty());
    FrameSource* source = nullptr;
    VideoCapXPlayer player{nullptr, [&source](const QString& file, QString* error) {
                               auto opened = openFrameSource(file, error);
                               source = opened.get();
                               return opened;
                           }};
    ASSERT_EQ(player.OpenFile(path), 0);
    const auto filled = [&player] { return QTest::qWaitFor([&player] { return !player.isFillingCache(); }, kestrova::test::kPatienceMs); };
    ASSERT_TRUE(filled());

    const qint64 whole = source->cacheBytes(); // the short clip fits the budget whole
    const int stride = 2;
    // The 8 frames from the playhead to the last picture made ahead and one either side, and
    // 4 pictures, of 60 frames and 4 pictures.
    const qint64 needed = whole / 3;
    player.setReadStride(stride);
    EXPECT_LE(source->cacheBytes(), needed);
    QStringList wrong;
    for (qint64 frame = 0; frame < 60; frame += stride) {
        player.SeekToMs(msOfFrame(frame, qint64(player.FrameCount()), player.DurationMs()));
        if (readFrameIndex(player.CurrentPicture()) != frame)
            wrong << QString::number(frame);
        ASSERT_TRUE(filled());
        EXPECT_LE(source->cacheBytes(), needed) << "at frame " << frame;
    }
    EXPECT_TRUE(wrong.isEmpty()) << "wrong pictures at " << wrong.join(' ').toStdString();

    player.setReadStride(0);
    player.SeekToMs(0);
    player.StepFrame(); // forward again: the fill runs to the end
    ASSERT_TRUE(filled());
    EXPECT_GT(source->cacheBytes(), whole * 9 / 10);
}

// Slow motion run back through frame by frame in the player: between the steps its filler keeps
// more of the group ahead than the cache's budget; a step forward gives that back. Each step
// shows the frame asked for.
TEST(PlayerFill, ARunBackThroughSlowMotionFillsPastTheBudget)
{
    constexpr qint64 kBudget = 256LL * 1024 * 1024; // the cache's default
    const QString path = makeTestClip(oneLongGroupClip("240"));
    ASSERT_FALSE(path.isEmpty());
    FrameSource* source = nullptr;
    VideoCapXPlayer player(nullptr, [&source](const QString& file, QString* error) {
        auto opened = openFrameSource(file, error);
        source = opened.get();
        return opened;
    });
    ASSERT_EQ(player.OpenFile(path), 0);
    const qint64 n = qint64(player.FrameCount());
    for (qint64 index = n - 12; index >= n - 24; --index) {
        player.SeekToMs(msOfFrame(index, n, player.DurationMs()));
        EXPECT_EQ(readFrameIndex(player.CurrentPicture()), index);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.isFillingCache(); }, kPatienceMs));
    EXPECT_GT(source->cacheBytes(), kBudget);
    player.StepFrame();
    EXPECT_EQ(readFrameIndex(player.CurrentPicture()), n - 23);
    EXPECT_LE(source->cacheBytes(), kBudget);
}
