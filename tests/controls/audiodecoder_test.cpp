#include "controls/audiodecoder.h"

#include "soundrateclips.h"
#include "support/testvideo.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;
using kestrova::test::clipStatingSoundRate;
using kestrova::test::makeTestClip;
using kestrova::test::runAndRead;

namespace {

// A one-second 440 Hz tone made by ffmpeg; empty when ffmpeg failed.
QString makeTone(const QDir& dir, const QString& name, int sampleRate, const QStringList& encodeArgs)
{
    const QString path = dir.filePath(name);
    runAndRead("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                     QString("sine=frequency=440:duration=1:sample_rate=%1").arg(sampleRate)}
                             + encodeArgs + QStringList{path});
    return QFileInfo(path).size() > 0 ? path : QString();
}

struct Decoded {
    double ms = 0;
    int peak = 0;
};

Decoded decodeAll(AudioDecoder& decoder)
{
    Decoded decoded;
    qint64 bytes = 0;
    for (QByteArray pcm = decoder.next(); !pcm.isEmpty(); pcm = decoder.next()) {
        bytes += pcm.size();
        const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
        for (qsizetype i = 0; i < pcm.size() / 2; ++i)
            decoded.peak = std::max(decoded.peak, std::abs(int(samples[i])));
    }
    decoded.ms = bytes / double(AudioDecoder::kBytesPerFrame) * 1000.0 / decoder.sampleRate();
    return decoded;
}

} // namespace

// A tone decodes to 16-bit stereo at 44.1 or 48 kHz from the time asked for to its end.
TEST(AudioDecoder, DecodesFromTheTimeAskedFor)
{
    QTemporaryDir dir;
    struct Case {
        QString name;
        int sourceRate;
        QStringList encodeArgs;
        int outputRate;
    };
    const Case cases[] = {
        {"tone.wav", 44100, {"-c:a", "pcm_s16le"}, 44100},
        {"tone22.wav", 22050, {"-c:a", "pcm_s16le"}, 44100},
        {"tone.m4a", 48000, {"-c:a", "aac", "-ac", "2"}, 48000},
        {"tone32.mkv", 32000, {"-c:a", "libvorbis"}, 48000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = makeTone(QDir(dir.path()), c.name, c.sourceRate, c.encodeArgs);
        ASSERT_FALSE(path.isEmpty());
        for (const double fromMs : {0.0, 500.0, 0.0}) {
            AudioDecoder decoder;
            ASSERT_TRUE(decoder.open(path));
            EXPECT_EQ(decoder.sampleRate(), c.outputRate);
            ASSERT_TRUE(decoder.seek(fromMs));
            const Decoded decoded = decodeAll(decoder);
            EXPECT_NEAR(decoded.ms, 1000 - fromMs, 30) << "from " << fromMs;
            EXPECT_GT(decoded.peak, 2000); // the tone is at 1/8 of full scale, less the mono-to-stereo mix
        }
    }
}

TEST(AudioDecoder, RefusesFilesWithoutSound)
{
    QTemporaryDir dir;
    const QString video = makeTestClip({"mjpeg_silent", "avi", 64, 48, "25", 5, {"-c:v", "mjpeg"}});
    for (const QString& path : {video, dir.filePath("missing.wav"), dir.path()}) {
        AudioDecoder decoder;
        EXPECT_FALSE(decoder.open(path)) << path.toStdString();
        EXPECT_FALSE(decoder.seek(0));
        EXPECT_TRUE(decoder.next().isEmpty());
    }
}

// A header stating a rate no sound device makes is damaged sound: the file opens as one without
// sound instead of decoding to hours of it (at 1 Hz each sample would become a second at the
// output rate). Rates devices make still decode, to as long as the header says. Damaged sound is
// told once per file, however often it is opened.
TEST(AudioDecoder, ARateNoDeviceMakesIsDamagedSound)
{
    QTemporaryDir dir;
    QStringList told;
    setDamagedSoundTeller([&told](const QString& path) { told << path; });
    const auto tellNoOne = qScopeGuard([] { setDamagedSoundTeller({}); });
    constexpr double kMadeMs = 2000; // two seconds made at 48 kHz
    struct Case {
        quint32 statedHz;
        bool opens;
    };
    const Case cases[] = {{1, false},     {3999, false},    {4000, true},          {8000, true},
                          {768000, true}, {768001, false}, {2000000000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statedHz);
        const QString path = clipStatingSoundRate(dir.filePath(QString("stated%1.avi").arg(c.statedHz)), c.statedHz);
        ASSERT_FALSE(path.isEmpty());
        AudioDecoder decoder;
        EXPECT_EQ(decoder.open(path), c.opens);
        EXPECT_EQ(decoder.seek(0), c.opens);
        const QByteArray first = decoder.next();
        ASSERT_LE(first.size(), AudioDecoder::kBytesPerFrame * decoder.sampleRate()) << "a chunk of over a second";
        const double firstMs = first.size() / double(AudioDecoder::kBytesPerFrame) * 1000.0 / decoder.sampleRate();
        const double expectedMs = c.opens ? kMadeMs * 48000 / c.statedHz : 0;
        EXPECT_NEAR(firstMs + decodeAll(decoder).ms, expectedMs, expectedMs * 0.05 + 1);
        EXPECT_EQ(AudioDecoder().open(path), c.opens);
        EXPECT_EQ(told, c.opens ? QStringList() : QStringList{path});
        told.clear();
    }
}

// A relative name with a colon, blanks and quotes is a file name, not a protocol.
TEST(AudioDecoder, OpensARelativeNameWithAColon)
{
    QTemporaryDir dir;
    const QString path = makeTone(QDir(dir.path()), "serve:1 \"take\".wav", 44100, {"-c:a", "pcm_s16le"});
    ASSERT_FALSE(path.isEmpty());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    AudioDecoder decoder;
    const bool opened = decoder.open("serve:1 \"take\".wav");
    QDir::setCurrent(previous);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(decoder.seek(0));
    EXPECT_NEAR(decodeAll(decoder).ms, 1000, 30);
}
