// Pictures made per frame reuse the memory of earlier ones: 100 frames through the Film Canister
// load, stepping, playing, the overlay player and a frame export make no more than a few blocks
// the size of a picture. A fresh block
// per frame is a fresh mapping (blocks of 1 MB and up go back to the system when freed), so each
// one costs the kernel's zeroing of every page.
//
// This test program counts the large blocks itself: its malloc family counts each request of at
// least a set size, then hands it to the C library's allocator.
#include "controls/videocapxplayer.h"
#include "controls/videomixerxplayer.h"
#include "export/exportcanvas.h"
#include "export/mergedwindow.h"
#include "player/canisterload.h"
#include "support/testvideo.h"
#include "support/waiting.h"

#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <functional>
#include <memory>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KESTROVA_COUNTS_BLOCKS 0 // the sanitizer's allocator serves every block
#else
#define KESTROVA_COUNTS_BLOCKS 1
#endif

namespace {

std::atomic<size_t> countedSize{0}; // 0: not counting
std::atomic<int> countedBlocks{0};

void noteBlock(size_t bytes)
{
    const size_t least = countedSize.load(std::memory_order_relaxed);
    if (least != 0 && bytes >= least)
        countedBlocks.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

#if KESTROVA_COUNTS_BLOCKS
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);

void* malloc(size_t bytes)
{
    noteBlock(bytes);
    return __libc_malloc(bytes);
}

void* calloc(size_t count, size_t size)
{
    noteBlock(count * size);
    return __libc_calloc(count, size);
}

void* realloc(void* block, size_t bytes)
{
    noteBlock(bytes);
    return __libc_realloc(block, bytes);
}

void* memalign(size_t alignment, size_t bytes)
{
    noteBlock(bytes);
    return __libc_memalign(alignment, bytes);
}

void* aligned_alloc(size_t alignment, size_t bytes)
{
    noteBlock(bytes);
    return __libc_memalign(alignment, bytes);
}

int posix_memalign(void** block, size_t alignment, size_t bytes)
{
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    noteBlock(bytes);
    void* memory = __libc_memalign(alignment, bytes);
    if (!memory)
        return ENOMEM;
    *block = memory;
    return 0;
}
} // extern "C"
#endif

using namespace kestrova;

namespace {

constexpr int kFrames = 100;
// What a picture road may make in all over 100 frames: the pictures it keeps in flight (made
// ahead, queued for play, shown, held by the caller, drawn over), not one a frame.
constexpr int kHandful = 16;
const QSize kVideo(1280, 720);

qsizetype bytesOf(QSize picture)
{
    return qsizetype(picture.width()) * picture.height() * 4;
}

// Blocks of at least `least` bytes asked for while `work` runs.
int largeBlocksDuring(qsizetype least, const std::function<void()>& work)
{
    countedBlocks = 0;
    countedSize = size_t(least);
    work();
    countedSize = 0;
    return countedBlocks;
}

class PictureBlocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!KESTROVA_COUNTS_BLOCKS)
            GTEST_SKIP() << "the sanitizer's allocator serves every block";
        clip = test::makeTestClip({"blocks_720p", "mp4", kVideo.width(), kVideo.height(), "25", kFrames + 10,
                                   {"-c:v", "libx264", "-preset", "ultrafast", "-bf", "2", "-g", "50",
                                    "-pix_fmt", "yuv420p"}});
        ASSERT_FALSE(clip.isEmpty());
        openPlayer();
    }

    void openPlayer()
    {
        player = std::make_unique<VideoCapXPlayer>();
        ASSERT_EQ(player->OpenFile(clip), 0);
        frameLenMS = double(player->DurationMs()) / player->FrameCount();
    }

    // A drawn line and a text slot laid over every frame, as the window lays its drawings.
    void drawOver()
    {
        QImage overlay(kVideo, QImage::Format_RGB32);
        overlay.fill(Qt::white);
        QPainter(&overlay).fillRect(100, 360, 1080, 3, Qt::green);
        player->SetOverlayBitmap(overlay, 0, 0, 0xFFFFFF);
        player->SetTextOverlay(17, "SPEED IN MPH = 103.1", 10, 660, "Arial", 16, 0x0000FF, 1);
    }

    QString clip;
    std::unique_ptr<VideoCapXPlayer> player;
    double frameLenMS = 0;
};

} // namespace

// The window's load: the left player shows each frame with its drawings, and the loader shrinks
// that picture on a worker while the player composes the next.
TEST_F(PictureBlocks, TheCanisterLoadReusesThePlayersPictures)
{
    drawOver();
    const auto frames = canisterVideoFrames(0, kFrames - 1, 1, qint64(player->FrameCount()));
    ASSERT_EQ(frames.items.size(), size_t(kFrames));
    FilmCanister canister;
    CanisterLoader loader(canister, framePictureReader(frames.items, [this](qint64 frame) {
                              player->SeekToMs(double(frame) * frameLenMS);
                              return player->CurrentPicture();
                          }),
                          kFrames, frames.more, CanisterPlacement{9600, 12000}, CanisterStorage{QSize(320, 180)});
    player->setReadStride(1);
    CanisterLoadResult result;
    const int blocks = largeBlocksDuring(bytesOf(kVideo), [&] { result = loader.run(); });
    EXPECT_EQ(result.fsnumframes, kFrames);
    EXPECT_EQ(canister.picture(kFrames - 1).size(), QSize(320, 180));
    EXPECT_LE(blocks, kHandful);
}

// Moves through the player as the window does, by steps and by playing: shown, the screen holds
// the picture of the frame before; hidden, the caller does (a film strip, a writer).
TEST_F(PictureBlocks, SteppingAndPlayingReuseThePictures)
{
    struct Case {
        const char* road;
        bool drawn;
        QSize shown;    // empty: hidden, read at native size
        bool plays;
    };
    const Case cases[] = {
        {"steps hidden, drawn over", true, QSize(), false},
        {"steps shown smaller", false, QSize(960, 540), false},
        {"steps shown smaller, drawn over", true, QSize(960, 540), false},
        {"plays shown smaller", false, QSize(960, 540), true},
        {"plays shown smaller, drawn over", true, QSize(960, 540), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        openPlayer();
        if (c.drawn)
            drawOver();
        long width = c.shown.width(), height = c.shown.height();
        if (!c.shown.isEmpty()) {
            player->SetDisplaySize(width, height);
            player->show();
        }
        QImage held;
        const qsizetype least = bytesOf(c.shown.isEmpty() ? kVideo : c.shown);
        const int blocks = largeBlocksDuring(least, [&] {
            if (c.plays) {
                QSignalSpy ended(player.get(), &VideoCapX::PlayEnded);
                player->Play();
                ASSERT_TRUE(ended.wait(test::kPatienceMs));
                return;
            }
            for (int k = 1; k < kFrames; ++k) {
                player->StepFrame();
                if (c.shown.isEmpty())
                    held = player->CurrentPicture();
            }
        });
        const int last = c.plays ? int(player->FrameCount()) - 1 : kFrames - 1;
        EXPECT_EQ(player->CurrentFrame(), last);
        EXPECT_EQ(test::readFrameIndex(player->CurrentPicture()), last);
        EXPECT_LE(blocks, kHandful);
    }
}

// The overlay player's two layers, each placed smaller than its frames, stepped and then played:
// each layer's source makes its frames at the layer's size into pictures it reuses, instead of a
// new scaled picture per frame.
TEST_F(PictureBlocks, TheMixersLayersReuseTheirPictures)
{
    VideoMixerXPlayer mixer;
    mixer.resize(kVideo);
    mixer.Init();
    ASSERT_EQ(mixer.AddVideoLayer(clip, 0), 0);
    ASSERT_EQ(mixer.AddVideoLayer(clip, 0), 1);
    mixer.ModifyPosition(0, 0, 0, 1200, 675);
    mixer.ModifyPosition(1, 30, 10, 1152, 648);
    mixer.Run();
    QSignalSpy complete(&mixer, &VideoMixerX::Complete);
    // Pictures of the smaller layer and up; the decoded frames its cache keeps are smaller.
    const int blocks = largeBlocksDuring(bytesOf(QSize(1152, 648)), [&] {
        for (int k = 1; k < kFrames; ++k) {
            mixer.VLSeek(0, k * frameLenMS);
            mixer.VLSeek(1, k * frameLenMS);
        }
        for (long id : {0L, 1L}) {
            mixer.VLSeek(id, 0);
            mixer.VLSetRate(id, 4);
            mixer.VLStart(id);
        }
        ASSERT_TRUE(test::waitUntil([&] { return complete.count() >= 2; }));
    });
    EXPECT_EQ(mixer.shownFrame(0), qint64(mixer.VLGetFrameCount(0)) - 1);
    EXPECT_LE(blocks, kHandful);
}

// The frame export composes each frame on the canvas window's canvas (hidden while it runs) and
// writes it: the next one is drawn over the same memory.
TEST(PictureBlocksOfTheExport, TheExportCanvasIsDrawnOverInPlace)
{
    if (!KESTROVA_COUNTS_BLOCKS)
        GTEST_SKIP() << "the sanitizer's allocator serves every block";
    Merged& merged = *Merged::instance();
    merged.hide();
    merged.clearCanvas();
    ExportFrameInput input;
    input.source = ExportFrameInput::Source::LeftVideo;
    input.left = QImage(kVideo, QImage::Format_RGB32);
    const int blocks = largeBlocksDuring(bytesOf(kVideo), [&] {
        for (int k = 0; k < kFrames; ++k) {
            input.left.fill(QColor(k, 0, 0));
            merged.setCanvas(composeExportFrame(input, kVideo, true, merged.takeCanvas()));
        }
    });
    EXPECT_EQ(merged.canvas().pixel(640, 360), qRgb(kFrames - 1, 0, 0));
    EXPECT_LE(blocks, kHandful);
    merged.clearCanvas();
}
