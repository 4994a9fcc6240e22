// What interrupted writes leave behind and how a later start deals with it: a killed recording
// (a video, or a voice alone) is kept under a readable name and plays; a cut's or an export's
// temporary file is removed; files a running writer holds, and files only named like temporary
// ones, are left alone.
#include "controls/cameradevices.h"
#include "controls/framesource.h"
#include "controls/temporaryfile.h"
#include "controls/voiceplayer.h"
#include "support/devicenames.h"
#include "support/files.h"
#include "support/testvideo.h"
#include "support/waiting.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

using namespace kestrova;
using namespace kestrova::test;

namespace {

class Leftover : public ::testing::Test {
protected:
    QString path(const QString& name) const { return folder.filePath(name); }
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }
    // Waits until the one part file matching `pattern` holds more than `bytes` while `tool` still
    // runs; that file is in `part` (empty while there is not exactly one).
    bool partWritten(const QProcess& tool, const QString& pattern, qint64 bytes, QString* part) const
    {
        return waitUntil([&] {
            const QStringList parts = QDir(folder.path()).entryList({pattern});
            *part = parts.size() == 1 ? path(parts[0]) : QString();
            return tool.state() == QProcess::Running && QFileInfo(*part).size() > bytes;
        });
    }
    QTemporaryDir folder;
};

qint64 framesIn(const QString& file)
{
    const std::unique_ptr<FrameSource> source = openFrameSource(file);
    return source ? source->info().frameCount : -1;
}

// Voices are recorded as 16-bit stereo at 44,100 Hz, after a 44-byte header.
constexpr qint64 kWavHeaderBytes = 44;
constexpr qint64 kBytesPerFrame = 4;
constexpr qint64 kBytesPerSecond = 44100 * kBytesPerFrame;

// The header the voice writer writes, stating `dataBytes` of sound.
QByteArray wavHeader(quint32 dataBytes)
{
    QByteArray header("RIFF....WAVEfmt ....ffccrrrrbbbbaaBBdata....", kWavHeaderBytes);
    char* h = header.data();
    qToLittleEndian<quint32>(36 + dataBytes, h + 4);
    qToLittleEndian<quint32>(16, h + 16);
    qToLittleEndian<quint16>(1, h + 20);   // PCM
    qToLittleEndian<quint16>(2, h + 22);
    qToLittleEndian<quint32>(44100, h + 24);
    qToLittleEndian<quint32>(kBytesPerSecond, h + 28);
    qToLittleEndian<quint16>(kBytesPerFrame, h + 32);
    qToLittleEndian<quint16>(16, h + 34);
    qToLittleEndian<quint32>(dataBytes, h + 40);
    return header;
}

// A recovered voice holds `dataBytes` of sound after its header, which states them (and the
// RIFF size with them), and it plays for as long as that sound lasts.
void expectWholeVoice(const QString& file, qint64 dataBytes)
{
    const QByteArray bytes = fileBytes(file);
    ASSERT_EQ(bytes.size(), kWavHeaderBytes + dataBytes) << file.toStdString();
    EXPECT_EQ(qint64(qFromLittleEndian<quint32>(bytes.constData() + 4)), bytes.size() - 8);
    EXPECT_EQ(qint64(qFromLittleEndian<quint32>(bytes.constData() + 40)), dataBytes);
    VoicePlayer voice;
    EXPECT_EQ(voice.OpenFile(file), 0);
    EXPECT_EQ(voice.DurationMs(), dataBytes * 1000 / kBytesPerSecond);
    EXPECT_NEAR(probeStream(file, "a:0").seconds(), double(dataBytes) / kBytesPerSecond, 0.05);
}

// The picture count a file's header states for its video, as ffprobe reads it.
QString headerFrameCount(const QString& file)
{
    return runAndRead("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=nb_frames", "-of",
                                  "default=nw=1:nk=1", file}).trimmed();
}

} // namespace

// The recording tool is killed in the middle of a recording with sound: the next clean-up keeps
// every whole picture it recorded as "<name>-recovered.avi", rewritten with a header that counts
// them and an index, with its sound; a later clean-up finds nothing more.
TEST_F(Leftover, AKilledRecordingIsKeptUnderAReadableNameAndPlays)
{
    const test::DevicesListedWithoutSoundServer listing;
    qputenv("KESTROVA_TEST_DEVICES", "1");
    QProcess tool;
    tool.start(QStringLiteral(KESTROVA_VCXCAPTURE),
               {"--video", QString::number(cameraNumber("Test Camera A")), "--audio",
                QString::number(microphoneNumber("Test Tone")), "--seconds", "120", "--out", path("swing.avi")});
    qunsetenv("KESTROVA_TEST_DEVICES");
    ASSERT_TRUE(tool.waitForStarted());
    QString leftover;
    // Until pictures have reached the disk.
    const bool written = partWritten(tool, "*.part.avi", 300000, &leftover);
    EXPECT_EQ(clearLeftovers(folder.path()).kept, QStringList());   // still being written
    tool.kill();
    tool.waitForFinished();
    ASSERT_TRUE(written) << tool.readAllStandardError().toStdString();
    const qint64 recorded = framesIn(leftover);
    ASSERT_GT(recorded, 0);

    const Leftovers cleared = clearLeftovers(folder.path());
    const QString recovered = path("swing-recovered.avi");
    EXPECT_EQ(cleared.kept, QStringList{recovered});
    EXPECT_EQ(files(), QStringList{"swing-recovered.avi"});
    const qint64 kept = framesIn(recovered);   // the picture the kill cut in two is left out
    EXPECT_TRUE(kept == recorded || kept == recorded - 1) << kept << " of " << recorded;
    EXPECT_EQ(headerFrameCount(recovered), QString::number(kept));
    EXPECT_TRUE(fileBytes(recovered).contains("idx1"));
    EXPECT_EQ(probeStream(recovered, "a:0").codec, "pcm_s16le");
    const Leftovers again = clearLeftovers(folder.path());
    EXPECT_TRUE(again.kept.isEmpty() && again.removed.isEmpty());
}

// The recording tool is killed while it records a voice alone: the next clean-up keeps it as
// "<name>-recovered.wav", its header stating all the sound it holds (its writer brings the header
// up to date only a few times a second), and it plays.
TEST_F(Leftover, AKilledVoiceRecordingIsKeptUnderAReadableNameAndPlays)
{
    const test::DevicesListedWithoutSoundServer listing;
    qputenv("KESTROVA_TEST_DEVICES", "1");
    QProcess tool;
    tool.start(QStringLiteral(KESTROVA_VCXCAPTURE), {"--audio", QString::number(test::microphoneNumber("Test Tone")),
                                                     "--seconds", "120", "--out", path("voice.wav")});
    qunsetenv("KESTROVA_TEST_DEVICES");
    ASSERT_TRUE(tool.waitForStarted());
    QString leftover;
    // Until half a second of sound has reached the disk.
    const bool written = partWritten(tool, "*.recording.part.wav", kWavHeaderBytes + kBytesPerSecond / 2, &leftover);
    tool.kill();
    tool.waitForFinished();
    ASSERT_TRUE(written) << tool.readAllStandardError().toStdString();
    const qint64 recorded = QFileInfo(leftover).size() - kWavHeaderBytes;

    const Leftovers cleared = clearLeftovers(folder.path());
    const QString recovered = path("voice-recovered.wav");
    EXPECT_EQ(cleared.kept, QStringList{recovered});
    EXPECT_EQ(files(), QStringList{"voice-recovered.wav"});
    expectWholeVoice(recovered, recorded / kBytesPerFrame * kBytesPerFrame);
}

// What a kill can leave of a voice file: a header that states less sound than follows it (none
// at all when the writer never brought it up to date) or more (the disk lost the end), and a
// part of a sample frame at the end. A voice that holds any sound is kept with its header stating
// the whole frames it holds; one that holds none stays as it was, under its own name.
TEST_F(Leftover, AVoiceIsKeptWithItsHeaderStatingTheSoundItHolds)
{
    const QByteArray second(kBytesPerSecond, '\x11');
    const QByteArray partFrame("\x01\x02\x03");
    const struct {
        const char* name;
        QByteArray bytes;
        qint64 keptBytes;   // -1: left as it was
    } table[] = {
        {"never-counted", wavHeader(0) + second + partFrame, kBytesPerSecond},
        {"counted-short", wavHeader(4000) + second, kBytesPerSecond},
        {"counted-long", wavHeader(2 * kBytesPerSecond) + second, kBytesPerSecond},
        {"one-frame", wavHeader(0) + "\x01\x02\x03\x04" + partFrame, kBytesPerFrame},
        {"part-frame-only", wavHeader(0) + partFrame, -1},
        {"header-only", wavHeader(0), -1},
        {"header-cut", wavHeader(0).left(30), -1},
        {"notes", "what the coach said, typed", -1},
    };
    for (const auto& row : table)
        ASSERT_TRUE(putFile(path(QString(row.name) + ".kestrova-0badf00d.recording.part.wav"), row.bytes));

    const Leftovers cleared = clearLeftovers(folder.path());

    QStringList expected;
    for (const auto& row : table) {
        const QString leftover = path(QString(row.name) + ".kestrova-0badf00d.recording.part.wav");
        const QString recovered = path(QString(row.name) + "-recovered.wav");
        if (row.keptBytes < 0) {
            EXPECT_EQ(fileBytes(leftover), row.bytes) << row.name;
            EXPECT_FALSE(QFileInfo::exists(recovered)) << row.name;
            continue;
        }
        expected << recovered;
        EXPECT_FALSE(QFileInfo::exists(leftover)) << row.name;
        expectWholeVoice(recovered, row.keptBytes);
    }
    QStringList kept = cleared.kept;
    kept.sort();
    expected.sort();
    EXPECT_EQ(kept, expected);
}

// Leftovers of other writers are removed, an empty recording too; anything not named exactly as
// our temporary files, held by a writer that runs, or named as a recording but holding no picture,
// stays as it was and is not announced. Names of the form earlier versions wrote
// ("<base>.<8 hex>.part") may be a coach's own ("Smith.20240312.part.avi"): only a recording
// among them is recovered.
TEST_F(Leftover, OnlyAbandonedTemporaryFilesAreTouched)
{
    const QStringList bystanders = {
        "swing.part.avi", "swing.1234ABCD.part.avi", "swing.1234abc.part.avi", "swing.1234abcd.partial.avi",
        "swing.1234abcd.part.avi.txt", "swing-recovered.avi", "swing.avi",
        // named as earlier versions named the temporary files of cuts and exports
        "Smith.20240312.part.avi", "Final.20240115.part.mp4", "clip.0a1b2c3d.part.avi", "voice.00000000.part",
        // near our own mark, but not it
        "swing.kestrova-1234ABCD.part.avi", "swing.Kestrova-1234abcd.part.avi", "swing.kestrova-1234abc.part.avi",
        "swing.kestrova1234abcd.part.avi", "swing.kestrova-1234abcd.partial.avi", "swing.kestrova-1234abcd.part.avi.txt"};
    for (const QString& name : bystanders)
        ASSERT_TRUE(putFile(path(name), name.toUtf8()));
    ASSERT_TRUE(putFile(path("old.89abcdef.recording.part.avi"), ""));   // an empty file of such a name stays
    const QStringList cuts = {"clip.kestrova-0a1b2c3d.part.avi", "export.kestrova-ffffffff.part.wmv",
                              "voice.kestrova-00000000.part.wav"};
    for (const QString& name : cuts)
        ASSERT_TRUE(putFile(path(name), "half a cut"));
    ASSERT_TRUE(putFile(path("swing.kestrova-89abcdef.recording.part.avi"), "half a recording"));
    ASSERT_TRUE(putFile(path("swing.01234567.recording.part.avi"), "half an older recording"));
    ASSERT_TRUE(putFile(path("empty.kestrova-89abcdef.recording.part.avi"), ""));
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.kestrova-12345678.part.avi"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.kestrova-12345678.part.avi")).constData(), 0600), 0);
    QString error;
    const QString runningCut = createTemporaryBeside(path("running.avi"), &error);
    const QString runningRecording = createTemporaryBeside(path("running.avi"), &error, TemporaryUse::Recording);
    ASSERT_FALSE(runningCut.isEmpty() || runningRecording.isEmpty()) << error.toStdString();

    const Leftovers cleared = clearLeftovers(folder.path());

    EXPECT_EQ(cleared.kept, QStringList());
    EXPECT_EQ(fileBytes(path("swing.kestrova-89abcdef.recording.part.avi")), "half a recording");
    EXPECT_EQ(fileBytes(path("swing.01234567.recording.part.avi")), "half an older recording");
    EXPECT_FALSE(QFileInfo::exists(path("swing-recovered-2.avi")));
    QStringList removed = cleared.removed;
    removed.sort();
    EXPECT_EQ(removed, (QStringList{path("clip.kestrova-0a1b2c3d.part.avi"), path("empty.kestrova-89abcdef.recording.part.avi"),
                                    path("export.kestrova-ffffffff.part.wmv"), path("voice.kestrova-00000000.part.wav")}));
    for (const QString& name : bystanders)
        EXPECT_EQ(fileBytes(path(name)), name.toUtf8()) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path("old.89abcdef.recording.part.avi")));
    EXPECT_TRUE(QFileInfo(path("folder.kestrova-12345678.part.avi")).isDir());
    EXPECT_TRUE(QFileInfo::exists(path("pipe.kestrova-12345678.part.avi")));
    EXPECT_TRUE(QFileInfo::exists(runningCut));
    EXPECT_TRUE(QFileInfo::exists(runningRecording));
}

// A start touches only the exact names its writers give, with an extension they write (in any
// letter case): a name that merely looks like one, whatever it holds, is the coach's and stays,
// and so does a playable video named as a recording with an extension no recording has, or as a
// voice recording, and a voice named as a video recording.
TEST_F(Leftover, NamesThatOnlyLookLikeOursAreLeftAlone)
{
    const QString clip = makeTestClip({"leftover_recording", "avi", 160, 120, "25", 50, {"-c:v", "mjpeg"}});
    const QStringList lookAlikes = {
        "A.kestrova-1a2b3c4d.part.avi~",   "A.kestrova-1a2b3c4d.part.txt",   "A.kestrova-1a2b3c4d.part.docx",
        "A.kestrova-1a2b3c4d.part.bak",    "A.kestrova-1a2b3c4d.part.avi#1", "A.kestrova-1a2b3c4d.part",
        "A.kestrova-1a2b3c4d.part.mkv",    "B.kestrova-1a2b3c4d.recording.part.mkv",
        "C.1a2b3c4d.recording.part.mkv",   "G.1a2b3c4d.recording.part.wav",  "H.kestrova-1a2b3c4d.recording.part.wav",
    };
    for (const QString& name : lookAlikes)
        ASSERT_TRUE(QFile::copy(clip, path(name)));
    const QByteArray voice = wavHeader(kBytesPerSecond) + QByteArray(kBytesPerSecond, '\x10');
    ASSERT_TRUE(putFile(path("I.1a2b3c4d.recording.part.avi"), voice));
    const QStringList removable = {"A.kestrova-1a2b3c4d.part.avi", "A.kestrova-1a2b3c4d.part.AVI",
                                   "A.kestrova-1a2b3c4d.part.wmv", "A.kestrova-1a2b3c4d.part.mp4",
                                   "A.kestrova-1a2b3c4d.part.m4v", "A.kestrova-1a2b3c4d.part.mov",
                                   "A.kestrova-1a2b3c4d.part.wav", "A.kestrova-1a2b3c4d.part.mdb",
                                   "Orlinsk.kestrova-1a2b3c4d.part.exe", "autorun.kestrova-1a2b3c4d.part.inf"};
    for (const QString& name : removable)
        ASSERT_TRUE(QFile::copy(clip, path(name)));
    for (const char* name : {"D.kestrova-1a2b3c4d.recording.part.avi", "E.kestrova-1a2b3c4d.recording.part.WMV",
                                "F.1a2b3c4d.recording.part.avi"})
        ASSERT_TRUE(QFile::copy(clip, path(name)));

    const Leftovers cleared = clearLeftovers(folder.path());

    QStringList kept = cleared.kept, removed = cleared.removed, expectedRemoved;
    kept.sort();
    removed.sort();
    for (const QString& name : removable)
        expectedRemoved << path(name);
    expectedRemoved.sort();
    EXPECT_EQ(removed, expectedRemoved);
    EXPECT_EQ(kept, (QStringList{path("D-recovered.avi"), path("E-recovered.WMV"), path("F-recovered.avi")}));
    QStringList left = lookAlikes + QStringList{"D-recovered.avi", "E-recovered.WMV", "F-recovered.avi",
                                                "I.1a2b3c4d.recording.part.avi"};
    left.sort();
    QStringList found = files();
    found.sort();
    EXPECT_EQ(found, left);
    const QByteArray original = fileBytes(clip);
    for (const QString& name : lookAlikes)
        EXPECT_TRUE(fileBytes(path(name)) == original) << name.toStdString();
    EXPECT_TRUE(fileBytes(path("I.1a2b3c4d.recording.part.avi")) == voice);
}

// A recovery says how far it is, by the name the recording was made for; a stop (the program
// ends meanwhile) leaves the leftover as it was for the next start, and nothing beside it.
TEST_F(Leftover, ARecoveryTellsHowFarItIsAndAStopLeavesTheLeftoverAsItWas)
{
    const QString clip = makeTestClip({"leftover_recording", "avi", 160, 120, "25", 50, {"-c:v", "mjpeg"}});
    const QString leftover = path("swing.kestrova-0badf00d.recording.part.avi");
    ASSERT_TRUE(QFile::copy(clip, leftover));
    const QByteArray recorded = fileBytes(leftover);

    QStringList told;
    const Leftovers stopped = clearLeftovers(folder.path(), [&](const QString& recording, int) {
        told << recording;
        return false;
    });
    EXPECT_TRUE(stopped.kept.isEmpty() && stopped.removed.isEmpty());
    EXPECT_EQ(told, QStringList{path("swing.avi")});
    EXPECT_EQ(files(), QStringList{"swing.kestrova-0badf00d.recording.part.avi"});
    EXPECT_EQ(fileBytes(leftover), recorded);

    QList<int> percents;
    const Leftovers cleared = clearLeftovers(folder.path(), [&](const QString&, int percent) {
        percents << percent;
        return true;
    });
    EXPECT_EQ(cleared.kept, QStringList{path("swing-recovered.avi")});
    EXPECT_EQ(framesIn(path("swing-recovered.avi")), 50);
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);
}

// The file systems on which a lock here does not show whether another computer writes a file.
TEST(LeftoverFileSystems, NetworkAndUserSpaceFileSystemsAreNotTrusted)
{
    const struct {
        quint32 type;
        bool reliable;
    } table[] = {
        {0xEF53, true},        // ext2/3/4
        {0x58465342, true},    // XFS
        {0x9123683E, true},    // Btrfs
        {0x01021994, true},    // tmpfs
        {0x6969, false},       // NFS
        {0x517B, false},       // SMB
        {0xFF534D42, false},   // CIFS
        {0xFE534D42, false},   // SMB2
        {0x65735546, false},   // FUSE (sshfs, rclone, ...)
    };
    for (const auto& row : table)
        EXPECT_EQ(locksReliableOn(row.type), row.reliable) << std::hex << row.type;
}
