// A writer that has ended, well or badly, holds nothing of its files open: a finished file can
// be taken away (a stick unmounted) and a removed partial file gives its blocks back at once.
#include "controls/camerarecorder_p.h"
#include "controls/codectable.h"
#include "controls/recompressor.h"
#include "controls/replacefile_p.h"
#include "controls/temporaryfile.h"
#include "controls/timeline.h"
#include "controls/videowriter.h"
#include "controls/wavwriter_p.h"
#include "support/descriptors.h"
#include "support/files.h"
#include "support/filesizelimit.h"
#include "support/testvideo.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

using namespace kestrova;
using namespace kestrova::test;

namespace {

int codecIndex(const char* name) { return int(videoCompressorNames().indexOf(name)); }

QString sourceClip()
{
    return makeTestClip({"finished_files_320x240", "avi", 320, 240, "25", 40, {"-c:v", "mjpeg", "-q:v", "2"}});
}

QImage grey()
{
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    return picture;
}

// A picture that compresses to several kilobytes: a few of them fill the small disk.
QImage detailed()
{
    QImage picture(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, (x / 4 + y / 4) % 2 ? 0xffffff : 0);
    return picture;
}

// A disk that takes a file up to this size, then refuses: enough for a header, not for a video.
constexpr rlim_t kSmallDisk = 48 * 1024;

void trim(const QString& target, bool cancelled)
{
    RecompressRequest request;
    request.source = sourceClip();
    request.target = target;
    request.fromMs = 200;
    request.toMs = 1200;
    request.compressorIndex = codecIndex("MJPEG Compressor");
    const std::atomic<bool> cancel{cancelled};
    recompress(request, cancel);
}

void exportPieces(const QString& target, bool cancelled)
{
    const std::atomic<bool> cancel{cancelled};
    writeTimeline({{{sourceClip(), 0, 800}, {sourceClip(), 400, 1200}}, target, codecIndex("MJPEG Compressor")}, cancel);
}

// A recording's frames until the disk (48 KB when `smallDisk`) refuses one; the room left for
// its index completes it, on a disk with room again or not.
void writeVideo(const QString& target, bool smallDisk)
{
    VideoWriter writer;
    writer.setOutputFileName(target);
    writer.setCompressorIndex(codecIndex("MJPEG Compressor"));
    writer.setWritesRecording(true);
    {
        std::optional<FileSizeLimit> disk;
        if (smallDisk)
            disk.emplace(kSmallDisk);
        for (int i = 0; i < 200 && writer.addFrame(grey()); ++i) {
        }
    }
    writer.close();
}

void record(const QString& target)
{
    RecordingPlan plan;
    plan.fileName = target;
    plan.compressorIndex = codecIndex("MJPEG Compressor");   // a picture the small disk takes
    plan.size = {320, 240};
    QString error;
    std::unique_ptr<CameraRecorder> recorder = CameraRecorder::start(plan, {}, &error);
    ASSERT_TRUE(recorder) << error.toStdString();
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 30; ++i)
        recorder->offerPicture(detailed(), started + std::chrono::milliseconds(i * 33), i / 30.0);
    recorder->stop();
}

void recordVoice(const QString& target)
{
    WavWriter voice;
    ASSERT_TRUE(voice.open(target, 44100, 2, 16));
    const std::vector<char> second(44100 * 4, 0);
    for (int i = 0; i < 3 && voice.append(second.data(), qint64(second.size())); ++i) {
    }
    voice.close();
}

} // namespace

TEST(FinishedFiles, NoWriterThatEndedHoldsItsTargetOrARemovedFileOpen)
{
    struct Case {
        const char* what;
        std::function<void(const QString& target)> write;
        bool diskFull;
        QStringList left;   // the files the writer leaves, so that each case takes the way it names
    };
    const QStringList target{"swing.avi"}, unfinished{"swing-unfinished.avi"}, none;
    const Case cases[] = {
        {"trim", [](const QString& t) { trim(t, false); }, false, target},
        {"cancelled trim", [](const QString& t) { trim(t, true); }, false, none},
        {"trim on a full disk", [](const QString& t) { trim(t, false); }, true, none},
        {"export", [](const QString& t) { exportPieces(t, false); }, false, target},
        {"cancelled export", [](const QString& t) { exportPieces(t, true); }, false, none},
        {"export on a full disk", [](const QString& t) { exportPieces(t, false); }, true, none},
        {"written video", [](const QString& t) { writeVideo(t, false); }, false, target},
        {"video refused by a full disk, kept", [](const QString& t) { writeVideo(t, true); }, false, target},
        {"video refused by a full disk, closed on it", [](const QString& t) { writeVideo(t, true); }, true, target},
        {"recording", record, false, target},
        {"recording on a full disk", record, true, unfinished},
        {"voice", recordVoice, false, target},
        {"voice on a full disk, under the name that pairs with its video", recordVoice, true, target},
    };
    ASSERT_FALSE(sourceClip().isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        {
            std::optional<FileSizeLimit> disk;
            if (c.diskFull)
                disk.emplace(kSmallDisk);
            c.write(folder.filePath("swing.avi"));
        }
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), c.left);
        EXPECT_EQ(descriptorsInto(folder.path()), QStringList());
    }
}

// A finished recording that cannot take its name (a folder was made there while it recorded) is
// kept beside it as "<name>-unfinished", shortened to fit when the name is as long as a name may
// be, and the error says where; nothing stays under a temporary name.
TEST(FinishedFiles, ARecordingThatCannotTakeItsNameIsKeptAsUnfinished)
{
    struct Case {
        const char* what;
        QString extension;
        std::function<QString(const QString& target)> write;   // the error it ends with
    };
    const Case cases[] = {
        {"camera recording", ".avi",
         [](const QString& target) {
             RecordingPlan plan;
             plan.fileName = target;
             plan.size = {320, 240};
             QString error;
             std::unique_ptr<CameraRecorder> recorder = CameraRecorder::start(plan, {}, &error);
             if (!recorder)
                 return "not started: " + error;
             const auto started = std::chrono::steady_clock::now();
             for (int i = 0; i < 10; ++i)
                 recorder->offerPicture(grey(), started + std::chrono::milliseconds(i * 33), i / 30.0);
             QDir().mkdir(target);
             return recorder->stop() ? QString() : recorder->error();
         }},
        {"voice", ".wav",
         [](const QString& target) {
             WavWriter voice;
             if (!voice.open(target, 44100, 2, 16))
                 return "not opened: " + voice.errorString();
             const std::vector<char> second(44100 * 4, 0);
             voice.append(second.data(), qint64(second.size()));
             QDir().mkdir(target);
             return voice.close() ? QString() : voice.errorString();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString base(255 - c.extension.size(), QChar('x'));
        const QString error = c.write(folder.filePath(base + c.extension));
        const QStringList left = QDir(folder.path()).entryList(QDir::Files);
        ASSERT_EQ(left.size(), 1) << left.join(", ").toStdString();
        EXPECT_TRUE(left[0].startsWith("xxx") && left[0].endsWith("-unfinished" + c.extension)) << left[0].toStdString();
        EXPECT_LE(QFile::encodeName(left[0]).size(), 255);
        EXPECT_TRUE(error.endsWith("; what was recorded is kept as " + folder.filePath(left[0]))) << error.toStdString();
        EXPECT_EQ(descriptorsInto(folder.path()), QStringList());
    }
}

// A writer that writes another writer's temporary file (an export written through the video
// writer) puts its own in place of it: the file under that name stays locked against a clean-up
// until the outer writer is done, and nothing stays open then.
TEST(FinishedFiles, ATemporaryFileWrittenThroughAnotherStaysLockedUntilItIsInPlace)
{
    QTemporaryDir folder;
    const QString target = folder.filePath("export.avi");
    QString error;
    const QString outer = createTemporaryBeside(target, &error);
    const QString inner = createTemporaryBeside(outer, &error);
    ASSERT_FALSE(outer.isEmpty() || inner.isEmpty()) << error.toStdString();
    ASSERT_TRUE(putFile(inner, "the export"));
    ASSERT_TRUE(replaceFile(inner, outer, &error)) << error.toStdString();

    EXPECT_EQ(clearLeftovers(folder.path()).removed, QStringList());
    EXPECT_EQ(fileBytes(outer), "the export");
    EXPECT_EQ(descriptorsInto(folder.path()), QStringList{outer});

    ASSERT_TRUE(replaceFile(outer, target, &error)) << error.toStdString();
    EXPECT_EQ(descriptorsInto(folder.path()), QStringList());
    EXPECT_EQ(fileBytes(target), "the export");
}
