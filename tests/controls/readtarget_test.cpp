// A writer never puts its result in place of a file it reads to make it: the target is told from
// its sources by what the names lead to, however the path is spelt and through links of either
// kind. A trim, which replaces the video it shortens, is the one writer that may.
#include "controls/recompressor.h"
#include "controls/temporaryfile.h"
#include "controls/timeline.h"
#include "controls/videowriter.h"
#include "support/files.h"
#include "support/testvideo.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kestrova;
using namespace kestrova::test;

namespace {

int codecIndex(const char* name) { return int(videoCompressorNames().indexOf(name)); }

QString barClip()
{
    return makeTestClip({"readtarget_320x240", "avi", 320, 240, "25", 50, {"-c:v", "mjpeg", "-q:v", "2"}});
}

bool hardLink(const QString& existing, const QString& name)
{
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(name).constData()) == 0;
}

class ReadTarget : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(putFile(path("src.avi"), "the coach's video"));
        ASSERT_TRUE(putFile(path("other.avi"), "the coach's video"));   // the same bytes, another file
        ASSERT_TRUE(QDir().mkpath(path("a")));
        ASSERT_TRUE(QFile::link("src.avi", path("link.avi")));
        ASSERT_TRUE(QFile::link("link.avi", path("chain.avi")));
        ASSERT_TRUE(QFile::link(dir.path(), path("here")));
        ASSERT_TRUE(QFile::link("gone.avi", path("dangling.avi")));
        ASSERT_TRUE(hardLink(path("src.avi"), path("hard.avi")));
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
    }
    void TearDown() override { QDir::setCurrent(workingFolder); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    }

    QTemporaryDir dir;
    const QString workingFolder = QDir::currentPath();
};

} // namespace

// Every spelling of a source as the target is refused, before any file is made beside it; other
// files, names that are not there yet and a link that leads nowhere are not sources.
TEST_F(ReadTarget, ATargetThatIsASourceIsRefusedHoweverItIsNamed)
{
    const struct {
        QString target;
        QStringList sources;
        bool isSource;
    } cases[] = {
        {"src.avi", {"src.avi"}, true},
        {"./src.avi", {"src.avi"}, true},
        {"a/../src.avi", {"src.avi"}, true},
        {".//src.avi", {"src.avi"}, true},
        {"here/src.avi", {"src.avi"}, true},
        {path("src.avi"), {"src.avi"}, true},
        {"link.avi", {"src.avi"}, true},
        {"chain.avi", {"src.avi"}, true},
        {"hard.avi", {"src.avi"}, true},
        {"src.avi", {"link.avi"}, true},
        {"src.avi", {"sound.wav", "hard.avi"}, true},   // any of the sources
        {"other.avi", {"src.avi"}, false},
        {"new.avi", {"src.avi"}, false},
        {"dangling.avi", {"src.avi", "gone.avi"}, false},
        {"src.avi", {}, false},
        {"src.avi", {""}, false},
    };
    const QStringList before = entries();
    for (const auto& c : cases) {
        SCOPED_TRACE((c.target + " <- " + c.sources.join(", ")).toStdString());
        const QString why = whyTargetIsASource(c.target, c.sources);
        EXPECT_EQ(!why.isEmpty(), c.isSource) << why.toStdString();
        QString error;
        const QString temporary = createTemporaryBeside(c.target, &error, TemporaryUse::Replacement, c.sources);
        if (c.isSource) {
            EXPECT_TRUE(temporary.isEmpty());
            EXPECT_TRUE(error.startsWith("cannot write " + c.target + ": it is the file it is made from"))
                << error.toStdString();
        } else {
            EXPECT_FALSE(temporary.isEmpty()) << error.toStdString();
            removeTemporary(temporary);
        }
        EXPECT_EQ(entries(), before);
    }
    EXPECT_EQ(fileBytes("src.avi"), "the coach's video");
}

// The cut, the recompression and its sound refuse to write over what they read; the trim writes
// over the video it shortens.
TEST_F(ReadTarget, WritersRefuseTheirSourceAndATrimReplacesIt)
{
    ASSERT_TRUE(QFile::remove("src.avi") && QFile::copy(barClip(), "src.avi"));
    ASSERT_TRUE(QFile::remove("hard.avi") && hardLink("src.avi", "hard.avi"));
    const QByteArray original = fileBytes("src.avi");
    const std::atomic<bool> cancel{false};
    const int mjpeg = codecIndex("MJPEG Compressor");

    const TimelineResult cut = writeTimeline({{{"src.avi", 0, 1000}}, "./src.avi", mjpeg}, cancel);
    EXPECT_EQ(cut.outcome, TimelineOutcome::Failed);
    EXPECT_TRUE(cut.error.contains("it is the file it is made from")) << cut.error.toStdString();

    RecompressRequest request;
    request.source = "link.avi";
    request.target = "hard.avi";
    request.compressorIndex = mjpeg;
    RecompressResult recompressed = recompress(request, cancel);
    EXPECT_EQ(recompressed.outcome, RecompressOutcome::Failed);
    EXPECT_TRUE(recompressed.error.contains("it is the file it is made from")) << recompressed.error.toStdString();

    ASSERT_TRUE(putFile("voice.wav", "a voice"));
    request.source = "src.avi";
    request.target = "a/../voice.wav";
    request.audioFile = "voice.wav";
    recompressed = recompress(request, cancel);
    EXPECT_EQ(recompressed.outcome, RecompressOutcome::Failed);
    EXPECT_EQ(fileBytes("voice.wav"), "a voice");
    EXPECT_TRUE(fileBytes("src.avi") == original);

    TimelineRequest trim{{TimelinePiece::byFrames("src.avi", 0, 25)}, "src.avi", mjpeg};
    trim.replacesSource = true;
    const TimelineResult trimmed = writeTimeline(trim, cancel);
    EXPECT_EQ(trimmed.outcome, TimelineOutcome::Completed) << trimmed.error.toStdString();
    EXPECT_EQ(framesOf(path("src.avi")), run(0, 24));
}
