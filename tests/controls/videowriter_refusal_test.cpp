// A writer whose disk refuses a frame: the frames written before stay in a playable file.
// The refusal is a file-size limit of the process, lifted again before anything else runs.
#include "controls/mediacheck.h"
#include "controls/videowriter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace kestrova;

namespace {

// Writes beyond `bytes` into any file fail (EFBIG) until the guard goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        const rlimit limited{bytes, previous_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }

private:
    rlimit previous_{};
    void (*previousSignal_)(int) = nullptr;
};

QImage noisyFrame(int index)
{
    QImage image(320, 240, QImage::Format_RGB32);
    quint32 seed = quint32(index) * 2654435761u + 1;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = (seed = seed * 1664525u + 1013904223u) >> 8;   // noise: every frame is large
    }
    return image;
}

} // namespace

TEST(VideoWriterRefusal, FramesWrittenBeforeARefusedOneAreKeptAndTheErrorSaysWhere)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("lesson.avi");
    VideoWriter writer;
    writer.setOutputFileName(target);
    writer.setCompressorIndex(int(videoCompressorNames().indexOf("MJPEG Compressor")));
    writer.setFrameRate(8);
    int accepted = 0;
    {
        const FileSizeLimit limit(2 * 1024 * 1024);
        for (int k = 0; k < 400 && writer.addFrame(noisyFrame(k)); ++k)
            ++accepted;
    }
    ASSERT_LT(accepted, 400) << "the limit refused a frame";
    EXPECT_FALSE(writer.addFrame(noisyFrame(0))) << "the file ended at the refusal";
    EXPECT_FALSE(writer.close());
    // The failure names the file, as every full-disk message does.
    EXPECT_TRUE(writer.lastError().startsWith("cannot write " + target + ": ")) << writer.lastError().toStdString();
    EXPECT_TRUE(writer.lastError().contains("kept in " + target)) << writer.lastError().toStdString();

    const MediaCheck kept = checkMedia(target);
    EXPECT_TRUE(kept.opens);
    EXPECT_GT(kept.frames, 0);
    EXPECT_LE(kept.frames, accepted);
    EXPECT_EQ(QDir(dir.path()).entryList({"*.part"}, QDir::Files).size(), 0);
}
