/*
 * Checks how the film canister gets filled, from choosing what to load to the counts and places
 * left in its slots. A chooser turns marks or a picked file into a list of items and a flag saying
 * that more were left out. CanisterLoader then takes the canister, a reader that returns the
 * picture for a slot number, the item count, that flag and the placement, and does its work in
 * run(). The tests read the outcome both from the returned result and from the canister's slots,
 * where Tag is "Y" for a used slot and "N" for an empty one.
 */
#include "player/canisterload.h"

#include "controls/framesource.h"
#include "support/testvideo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numeric>

using namespace kestrova;

namespace {

// Both ends count, but the last value is the last step that does not pass `to`: span(0, 980, 49)
// holds 21 values.
std::vector<qint64> span(qint64 from, qint64 to, qint64 step = 1)
{
    std::vector<qint64> v;
    for (qint64 i = from; i <= to; i += step)
        v.push_back(i);
    return v;
}

// A 320x240 picture is shown a quarter of a 640-pixel panel wide: 2400 x 1800 twips a slot,
// five to a row in a 12000-twip window.
const CanisterPlacement kPlacement{9600, 12000};

} // namespace

TEST(CanisterLoad, WhichVideoFrameLandsInEachSlot)
{
    struct Case {
        double markin, markout;
        int skip;
        qint64 frameCount;
        std::vector<qint64> frames;
        bool more;
    };
    // The limit counts the frames taken, not the distance between the marks: 0 to 999 by 10 gives
    // exactly 100 frames ending at 990, so `more` stays false. Skipping never adds Mark Out
    // itself: 0 to 8 by 3 stops at 6.
    const Case cases[] = {
        {100, 149, 1, 1000, span(100, 149), false},
        {0, 9, 3, 1000, {0, 3, 6, 9}, false},
        {0, 8, 3, 1000, {0, 3, 6}, false},
        {0, 499, 1, 1000, span(0, 99), true},    // the 100-frame limit: filmStripCount 101
        {0, 99, 1, 1000, span(0, 99), false},    // exactly 100 in range: filmStripCount 100
        {0, 999, 10, 1000, span(0, 990, 10), false},
        {0, 999, 49, 1000, span(0, 980, 49), false},
        {10, 10, 5, 1000, {10}, false},
        {20, 10, 1, 1000, {20}, false},          // reversed marks: Mark In's frame only
        {40, 80, 1, 50, span(40, 49), false},    // Mark Out past the video's end
        {2.5, 6.5, 2, 1000, {2, 4, 6}, false},   // Mark In rounds halves to even
        {0, 10, 1, 0, {}, false},                // nothing to read
    };
    for (const Case& c : cases) {
        const auto got = canisterVideoFrames(c.markin, c.markout, c.skip, c.frameCount);
        EXPECT_EQ(got.items, c.frames) << c.markin << ".." << c.markout << " skip " << c.skip;
        EXPECT_EQ(got.more, c.more) << c.markin << ".." << c.markout << " skip " << c.skip;
    }
}

TEST(CanisterLoad, LoadsTheChosenFramesOfARealClip)
{
    // B-frames and keyframes up to 50 frames apart make the reader decode in another order than it
    // shows, and start before the wanted frame. A seek that lands on a neighbour shows up as a
    // wrong index below.
    const QString clip = test::makeTestClip({"canister_h264", "mp4", 320, 240, "25", 260,
                                             {"-c:v", "libx264", "-bf", "3", "-g", "50", "-pix_fmt", "yuv420p"}});
    ASSERT_FALSE(clip.isEmpty());
    auto source = openFrameSource(clip);
    ASSERT_TRUE(source);

    struct Case {
        double markin, markout;
        int skip;
    };
    // These take 26 frames, then 38 frames ending on the clip's last one (37 x 7 = 259), then the
    // first 100 of 140, which sets `more`.
    for (const Case c : {Case{5, 30, 1}, Case{0, 259, 7}, Case{120, 259, 1}}) {
        const auto frames = canisterVideoFrames(c.markin, c.markout, c.skip, source->info().frameCount);
        FilmCanister canister;
        CanisterLoader loader(canister, videoPictureReader(*source, frames.items, FlipMode::None),
                              int(frames.items.size()), frames.more, kPlacement);
        const CanisterLoadResult r = loader.run();
        ASSERT_EQ(r.fsnumframes, int(frames.items.size()));
        EXPECT_EQ(r.filmStripCount, frames.more ? 101 : r.fsnumframes);
        for (int k = 0; k < r.fsnumframes; ++k) {
            EXPECT_EQ(test::readFrameIndex(canister.picture(k)), frames.items[size_t(k)]) << "slot " << k;
            EXPECT_EQ(canister.slot(k).Tag(), "Y");
        }
        EXPECT_EQ(canister.slot(r.fsnumframes).Tag(), "N");
        // Even with more frames waiting, slot 100 is only counted in filmStripCount and never
        // filled. In the third case it is also the slot checked just above.
        EXPECT_EQ(canister.slot(100).Tag(), "N");
    }
}

TEST(CanisterLoad, PlacesSlotsInRowsAcrossTheWindow)
{
    FilmCanister canister;
    // The pixels are left unset because only the picture's size matters to the layout.
    const QImage picture(320, 240, QImage::Format_RGB32);
    CanisterLoader loader(canister, [&](int) { return picture; }, 7, false, kPlacement);
    loader.run();
    EXPECT_EQ(canister.slot(0).place, QRectF(0, 0, 2400, 1800));
    // Slot 4 ends at 9600 + 2400 = 12000, exactly the window's width, and still fits its row.
    EXPECT_EQ(canister.slot(4).place, QRectF(9600, 0, 2400, 1800));
    EXPECT_EQ(canister.slot(5).place, QRectF(0, 1800, 2400, 1800)); // would pass 12000: new row
    EXPECT_EQ(canister.slot(6).place, QRectF(2400, 1800, 2400, 1800));
    EXPECT_EQ(canister.slot(0).naturalSize, QSize(320, 240));
}

TEST(CanisterLoad, UnreadablePicturesKeepTheirSlotAndCancelKeepsWhatLoaded)
{
    FilmCanister canister;
    const QImage picture(320, 240, QImage::Format_RGB32);
    // Slot 0 fails: the scale comes from the first picture that reads.
    CanisterLoader loader(canister, [&](int k) { return k % 2 ? picture : QImage(); }, 10, false, kPlacement);
    // The callback gets the number of slots done so far and stops the load by returning false. At
    // 4, slots 0 to 3 are kept, including 0 and 2, whose pictures failed.
    const CanisterLoadResult r = loader.run([](int loaded, int) { return loaded < 4; });
    EXPECT_TRUE(r.canceled);
    EXPECT_EQ(r.fsnumframes, 4);
    EXPECT_EQ(r.filmStripCount, 4);
    EXPECT_TRUE(canister.picture(0).isNull());
    EXPECT_EQ(canister.slot(0).Tag(), "Y");
    EXPECT_EQ(canister.slot(1).place.size(), QSizeF(2400, 1800));
    EXPECT_EQ(canister.slot(4).Tag(), "N");

    canister.clear();
    EXPECT_EQ(canister.fsnumframes(), 0);
    EXPECT_EQ(canister.filmStripCount(), 0);
    EXPECT_EQ(canister.storedBytes(), 0);
    EXPECT_EQ(canister.slot(1).Tag(), "N");
}

TEST(CanisterLoad, StoredPicturesStayWithinTheBudgetWhateverTheSource)
{
    struct Case {
        QSize natural, box;
        QSize stored;
    };
    const qint64 perSlot = kDefaultCanisterBudget / 100;
    // An empty box sets no display limit. Otherwise the tighter side decides: 1920 x 1080 in 800 x
    // 800 shrinks by 800/1920 to 800 x 450. A picture without a size stays at zero.
    const Case cases[] = {
        {{320, 240}, {}, {320, 240}},
        {{1280, 720}, {1920, 1080}, {1280, 720}},  // never enlarged
        {{3840, 2160}, {1280, 720}, {1280, 720}},  // fits the display box
        {{1920, 1080}, {800, 800}, {800, 450}},
        {{0, 0}, {800, 600}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canisterStoredSize(c.natural, c.box, perSlot), c.stored) << c.natural.width();

    // 100 frames of a 4K source, no display limit: far below 100 full-resolution copies.
    FilmCanister canister;
    // One such picture takes 3840 x 2160 x 4 bytes, about 33 MB, so a hundred unscaled copies
    // would need over 3 GB.
    QImage uhd(3840, 2160, QImage::Format_RGB32);
    uhd.fill(Qt::darkGreen);
    CanisterLoader loader(canister, [&](int) { return uhd; }, 100, true, kPlacement);
    const CanisterLoadResult r = loader.run();
    EXPECT_EQ(r.fsnumframes, 100);
    EXPECT_EQ(r.filmStripCount, 101);
    const QImage& stored = canister.picture(99);
    EXPECT_LE(stored.sizeInBytes(), perSlot);
    EXPECT_NEAR(double(stored.width()) / stored.height(), 16.0 / 9.0, 0.01);
    EXPECT_EQ(stored.format(), QImage::Format_RGB32);
    EXPECT_LE(canister.storedBytes(), kDefaultCanisterBudget);
    // The slot remembers the source's size although the stored picture is smaller.
    EXPECT_EQ(canister.slot(99).naturalSize, QSize(3840, 2160));
}

TEST(CanisterLoad, PictureFolderTakesFilesOfThePickedTypeInNameOrder)
{
    QTemporaryDir dir;
    const auto write = [&](const QString& name, QSize size, const char* format) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(dir.filePath(name), format));
    };
    // Written out of name order, and with different sizes, so that the slots show which file each
    // one got.
    write("b.jpg", {40, 30}, "JPG");
    write("a.jpg", {20, 10}, "JPG");
    write("c.bmp", {50, 50}, "BMP");
    // The capital letters test both the type match and the order: a case-sensitive sort would put
    // this file first.
    write("D.JPG", {60, 20}, "JPG");
    QFile broken(dir.filePath("e.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Files are chosen by name alone, so this one is listed and fails only when its picture is
    // read.
    broken.write("not a picture");
    broken.close();

    const auto files = canisterPictureFiles(dir.filePath("b.jpg"));
    QStringList names;
    for (const QString& f : files.items)
        names << QFileInfo(f).fileName();
    EXPECT_EQ(names, QStringList({"a.jpg", "b.jpg", "D.JPG", "e.jpg"}));
    EXPECT_FALSE(files.more);

    FilmCanister canister;
    const QStringList list(files.items.begin(), files.items.end());
    CanisterLoader loader(canister, pictureFileReader(list), int(list.size()), files.more, kPlacement);
    const CanisterLoadResult r = loader.run();
    EXPECT_EQ(r.fsnumframes, 4);
    EXPECT_EQ(canister.picture(0).size(), QSize(20, 10));
    EXPECT_EQ(canister.picture(2).size(), QSize(60, 20));
    EXPECT_TRUE(canister.picture(3).isNull()); // unreadable, still counted
    EXPECT_EQ(canister.slot(3).Tag(), "Y");

    EXPECT_TRUE(canisterPictureFiles(dir.filePath("none.png")).items.empty());
}

TEST(CanisterLoad, PictureFolderStopsAtOneHundred)
{
    QTemporaryDir dir;
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // Zero-padded numbers make name order equal number order, so the first hundred end at p099.
    for (int i = 0; i < 105; ++i)
        ASSERT_TRUE(image.save(dir.filePath(QString("p%1.bmp").arg(i, 3, 10, QChar('0'))), "BMP"));
    const auto files = canisterPictureFiles(dir.filePath("p000.bmp"));
    ASSERT_EQ(files.items.size(), 100u);
    EXPECT_TRUE(files.more);
    EXPECT_TRUE(files.items.back().endsWith("p099.bmp"));
}

TEST(CanisterLoad, CommandDecisionAndTexts)
{
    using A = CanisterLoadAction;
    // picked, count, video open, somethingchanged, fsnumframes
    EXPECT_EQ(canisterLoadAction(true, 0, true, true, 0), A::NoPictures);
    // Once pictures were picked, only their count decides. Without a pick, a video must be open,
    // and it is loaded again if something changed or the canister is empty.
    EXPECT_EQ(canisterLoadAction(true, 3, false, false, 40), A::LoadPictures); // no video needed
    EXPECT_EQ(canisterLoadAction(false, 0, false, true, 0), A::NeedVideo);
    EXPECT_EQ(canisterLoadAction(false, 0, true, false, 40), A::UpToDate);
    EXPECT_EQ(canisterLoadAction(false, 0, true, false, 0), A::LoadVideo);
    EXPECT_EQ(canisterLoadAction(false, 0, true, true, 40), A::LoadVideo);

    EXPECT_EQ(canisterStatusText(50), "Film Canister:  50 frames.");
    EXPECT_EQ(skipFactorText(skipFactorFromScroll(2)), " 49");
    EXPECT_EQ(skipFactorText(skipFactorFromScroll(50)), " 1");
    // Fractions are cut off, text that is no number gives 1, and the result is held between 1 and
    // 49.
    const std::pair<const char*, int> texts[] = {{" 3", 3}, {"2.5", 2}, {"0", 1}, {"", 1}, {"x", 1}, {"120", 49}};
    for (auto [text, skip] : texts)
        EXPECT_EQ(skipFactorOfText(text), skip) << text;

    EXPECT_EQ(canisterSliderMax(50), 49);
    EXPECT_EQ(canisterSliderMax(0), 0);
    // Equal maximums give no new range, so the present selection can stay.
    EXPECT_FALSE(canisterRangeAfterLoad(49, 49));
    const auto range = canisterRangeAfterLoad(99, 49);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->selStart, 0);
    EXPECT_EQ(range->selLength, 49);
    EXPECT_EQ(range->autoreverseStart, 0);
    EXPECT_EQ(range->autoreverseStop, 49);
}
