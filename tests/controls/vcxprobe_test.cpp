#include "readerclips.h"
#include "support/waiting.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova::test;

namespace {

struct ProbeRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ProbeRun runProbe(const QStringList& arguments)
{
    QProcess probe;
    probe.start(QStringLiteral(KESTROVA_VCXPROBE), arguments);
    ProbeRun run;
    if (!probe.waitForFinished(2 * kestrova::test::kPatienceMs))
        return run;
    run.exitCode = probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
    run.out = QString::fromUtf8(probe.readAllStandardOutput());
    run.err = QString::fromUtf8(probe.readAllStandardError());
    return run;
}

// 40 DV frames at 30000/1001: D = 1335 ms, so frame times land on halves (4 -> 133.5 -> 134,
// 12 -> 400.5 -> 400) and show the rounding to even.
TEST(Vcxprobe, PrintsTheVideoAndWritesSoughtFrames)
{
    const QString clip = makeTestClip(dvClip());
    ASSERT_FALSE(clip.isEmpty());
    const ProbeRun summary = runProbe({clip});
    EXPECT_EQ(summary.exitCode, 0);
    EXPECT_EQ(summary.out, "frames=40 duration_ms=1335 width=720 height=480\n");

    QTemporaryDir dir;
    const ProbeRun seeks = runProbe({clip, "--seek", "12,4,39,0,4", "--out", dir.filePath("shots")});
    EXPECT_EQ(seeks.exitCode, 0) << seeks.err.toStdString();
    EXPECT_EQ(seeks.out, "0 frame=12 position_ms=400\n"
                         "1 frame=4 position_ms=134\n"
                         "2 frame=39 position_ms=1302\n"
                         "3 frame=0 position_ms=0\n"
                         "4 frame=4 position_ms=134\n");
    const int expected[] = {12, 4, 39, 0, 4};
    for (int k = 0; k < 5; ++k) {
        const QImage shot(dir.filePath(QString("shots/%1.png").arg(k)));
        EXPECT_EQ(shot.size(), QSize(720, 480)) << k;
        EXPECT_EQ(readFrameIndex(shot), expected[k]) << k;
    }
}

// Every fourth of 60 frames missing: the empty slots count as frames, as the container counts them.
TEST(Vcxprobe, CountsTheEmptySlotsOfAnAvi)
{
    const QString clip = makeTestClip({"gapped_avi", "avi", 320, 240, "30", 60,
                                       {"-c:v", "mjpeg", "-bsf:v", "noise=drop=eq(mod(n\\,4)\\,1)"}});
    ASSERT_FALSE(clip.isEmpty());
    const ProbeRun summary = runProbe({clip});
    EXPECT_EQ(summary.exitCode, 0);
    EXPECT_EQ(summary.out, "frames=60 duration_ms=2000 width=320 height=240\n");
}

// The same file with a header that claims 2^31 - 1 frames: the claim is not believed (the file
// could not hold that many slots), and the reader neither runs out of memory nor counts them.
TEST(Vcxprobe, AHeaderClaimingMoreFramesThanTheFileCanHoldIsNotBelieved)
{
    const QString clip = makeTestClip({"gapped_avi", "avi", 320, 240, "30", 60,
                                       {"-c:v", "mjpeg", "-bsf:v", "noise=drop=eq(mod(n\\,4)\\,1)"}});
    ASSERT_FALSE(clip.isEmpty());
    QFile original(clip);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray bytes = original.readAll();
    // The main header's total frame count and the video stream header's length.
    for (const auto& [chunk, offset] : {std::pair{"avih", 8 + 16}, std::pair{"strh", 8 + 32}}) {
        const qsizetype at = bytes.indexOf(chunk);
        ASSERT_GT(at, 0) << chunk;
        bytes.replace(at + offset, 4, QByteArray("\xff\xff\xff\x7f", 4));
    }
    QTemporaryDir dir;
    QFile claimed(dir.filePath("claims.avi"));
    ASSERT_TRUE(claimed.open(QIODevice::WriteOnly));
    claimed.write(bytes);
    claimed.close();

    const ProbeRun run = runProbe({claimed.fileName()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("frames=60 ")) << run.out.toStdString();
}

TEST(Vcxprobe, FailsWithExitCodeTwoOnABadFile)
{
    QTemporaryDir dir;
    QFile bad(dir.filePath("bad.avi"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("RIFF but nothing more");
    bad.close();
    for (const QString& file : {bad.fileName(), dir.filePath("missing.avi")}) {
        const ProbeRun run = runProbe({file});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(run.err.isEmpty());
    }
}

} // namespace
