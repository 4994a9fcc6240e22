// Recording from camera views on the virtual test devices: real files, read back with the
// video layer and ffprobe.
#include "controls/camerarecorder_p.h"
#include "controls/cameraview.h"
#include "controls/dvtape.h"
#include "controls/videocapxplayer.h"
#include "support/offeredpictures.h"
#include "support/scriptedsound.h"
#include "support/testvideo.h"
#include "support/waiting.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>

using namespace kestrova;
using kestrova::test::offerAndWaitTaken;
using kestrova::test::kPatienceMs;
using kestrova::test::waitUntil;

namespace {

constexpr double kRate = 30;

struct StreamInfo {
    QString type;
    QString codec;
    double seconds = 0;   // video: frames in the index / rate; PCM sound: samples / rate
    long frames = 0;      // frames (or samples) the container says it holds
    int width = 0;
    int height = 0;
    QString displayAspect;   // video: "16:9"; empty when the file states no pixel shape
};

// The file's streams as ffprobe reads them.
QList<StreamInfo> probe(const QString& file)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-show_entries",
                              "stream=codec_type,codec_name,nb_frames,sample_rate,width,height,display_aspect_ratio",
                              "-of", "json", file});
    if (!ffprobe.waitForFinished(2 * kestrova::test::kPatienceMs))
        return {};
    QList<StreamInfo> streams;
    for (const QJsonValue& value : QJsonDocument::fromJson(ffprobe.readAllStandardOutput())["streams"].toArray()) {
        const QJsonObject s = value.toObject();
        StreamInfo info{s["codec_type"].toString(), s["codec_name"].toString(), 0,
                        s["nb_frames"].toString().toLong(), s["width"].toInt(), s["height"].toInt(),
                        s["display_aspect_ratio"].toString()};
        const double rate = info.type == "audio" ? s["sample_rate"].toString().toDouble() : kRate;
        info.seconds = info.frames / rate;
        streams << info;
    }
    return streams;
}

CaptureStats statsOf(const VideoCapX& view)
{
    long a = 0, b = 0, f = 0;
    CaptureStats stats;
    view.GetCaptureStats(a, b, stats.frames, stats.dropped, stats.elapsedMs, f);
    return stats;
}

// What holds of a finished recording on any machine, busy or not: the file's frames are the
// pictures written and the places none filled (dropped, repeating the picture before), every
// reader counts them alike, and the sound is as long as the video within a frame. The file
// ends at most two frames past the time recorded: the last picture takes the place nearest its
// arrival, or one up to a frame ahead where its device's stamp puts it, and is shown for a frame.
void expectRecordingHolds(const QString& file, const CaptureStats& stats, const QList<StreamInfo>& streams,
                          double rate = kRate)
{
    ASSERT_GE(streams.size(), 1);
    EXPECT_GT(stats.frames, 0);
    EXPECT_EQ(stats.frames + stats.dropped, streams[0].frames) << stats.frames << " written, " << stats.dropped << " dropped";
    EXPECT_LE(streams[0].frames, rate * stats.elapsedMs / 1000 + 2);
    VideoCapXPlayer player;
    ASSERT_GE(player.OpenFile(file), 0);
    EXPECT_EQ(player.FrameCount(), stats.frames + stats.dropped);
    if (streams.size() > 1 && streams[1].type == "audio") {
        EXPECT_NEAR(streams[1].seconds, streams[0].frames / rate, 1 / rate);
    }
}

long indexOf(long count, const std::function<QString(long)>& name, const QString& wanted)
{
    for (long i = 0; i < count; ++i) {
        if (name(i) == wanted)
            return i;
    }
    return -1;
}

// A camera recorded through a codec, and the shapes its picture shows at live and in the file.
struct ShapeCase {
    const char* camera;
    const char* codec;
    QSize live;      // the live picture's display size
    QSize stored;
    QSize shown;     // the played frame's display size, bands included
    QString displayAspect;
};

class CameraRecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("KESTROVA_TEST_DEVICES", "1");
        setVirtualCamerasForTests(std::nullopt);
        virtualCamcorderTape().reset();
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        qunsetenv("KESTROVA_TEST_DEVICES");
        setVirtualCamerasForTests(std::nullopt);
    }

    // Connects `view` to the named camera with the named sound (none when empty) and sets it up
    // to record `file` with the named compressor (none when empty).
    bool prepare(VideoCapX& view, const QString& camera, const QString& sound, const QString& codec,
                 const QString& file)
    {
        view.setVideoDeviceIndex(indexOf(view.VideoDeviceCount(), [&](long i) { return view.VideoDeviceName(i); }, camera));
        view.setAudioDeviceIndex(sound.isEmpty() ? kNoSoundDevice
            : indexOf(view.AudioDeviceCount(), [&](long i) { return view.AudioDeviceName(i); }, sound));
        view.setConnected(true);
        view.setVideoCompressorIndex(codec.isEmpty() ? -1
            : indexOf(view.VideoCompressorCount(), [&](long i) { return view.VideoCompressorName(i); }, codec));
        view.setOutputFileName(file);
        return view.Connected();
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    // Records half a second of the case's camera through its codec and plays the file back.
    void expectShapeKept(const ShapeCase& c)
    {
        SCOPED_TRACE(QString("%1 through %2").arg(c.camera, c.codec).toStdString());
        VideoCapXPlayer view;
        const QString file = path(QString("%1-%2.avi").arg(c.camera, c.codec).replace(' ', '-'));
        ASSERT_TRUE(prepare(view, c.camera, "", c.codec, file));
        QSignalSpy finished(&view, &VideoCapX::CaptureFinished);
        view.setTimeLimitSeconds(0.5);
        view.setTimeLimitFlag(true);
        ASSERT_TRUE(view.StartCapture()) << view.CaptureError().toStdString();
        ASSERT_TRUE(finished.wait(kPatienceMs));
        ASSERT_EQ(view.CaptureError(), "");
        EXPECT_EQ(view.pictureDisplaySize(), c.live) << "the live picture";
        const QList<StreamInfo> streams = probe(file);
        ASSERT_EQ(streams.size(), 1);
        EXPECT_EQ(QSize(streams[0].width, streams[0].height), c.stored);
        EXPECT_EQ(streams[0].displayAspect, c.displayAspect);
        VideoCapXPlayer player;
        ASSERT_EQ(player.OpenFile(file), 0);
        EXPECT_EQ(player.pictureDisplaySize(), c.shown);
        // The lit part of the played frame (the picture, without bands) shows at the live shape.
        const QImage frame = player.CurrentPicture();
        const QRect lit = test::brightBounds(frame, 24);
        ASSERT_FALSE(lit.isEmpty());
        const double shownWidth = double(lit.width()) * c.shown.width() / frame.width();
        const double shownHeight = double(lit.height()) * c.shown.height() / frame.height();
        EXPECT_NEAR(shownWidth / shownHeight, double(c.live.width()) / c.live.height(), 0.02)
            << "picture " << lit.width() << "x" << lit.height() << " at " << lit.x() << "," << lit.y() << " of "
            << frame.width() << "x" << frame.height();
    }

    QTemporaryDir folder;
};

} // namespace

// Both cameras record to the time limit, whatever the machine's load: the file holds the
// frames the statistics report, written and dropped frames fill its frame places, which fit in
// the limit, and the sound is as long as the video. How many frames a machine keeps is a figure
// of capture_bench --record, not a test.
TEST_F(CameraRecordingTest, TimedRecordingsHoldWhatTheirStatisticsReport)
{
    constexpr double kLimit = 2;
    struct Camera {
        QString device;
        QSize size;
    };
    const QList<QList<Camera>> cases = {{{"Test Camera A", {640, 480}}},
                                        {{"Test Camera A", {640, 480}}, {"Test Camera B", {720, 480}}}};
    for (const QList<Camera>& cameras : cases) {
        SCOPED_TRACE(cameras.size());
        std::vector<std::unique_ptr<VideoCapXPlayer>> views;
        std::vector<std::unique_ptr<QSignalSpy>> finished;
        for (qsizetype i = 0; i < cameras.size(); ++i) {
            views.push_back(std::make_unique<VideoCapXPlayer>());
            VideoCapXPlayer& view = *views.back();
            ASSERT_TRUE(prepare(view, cameras[i].device, "Test Tone", "MJPEG Compressor",
                                path(QString("timed%1-%2.avi").arg(cameras.size()).arg(i))));
            view.setTimeLimitSeconds(kLimit);
            view.setTimeLimitFlag(true);
            finished.push_back(std::make_unique<QSignalSpy>(&view, &VideoCapX::CaptureFinished));
            ASSERT_TRUE(view.StartCapture()) << view.CaptureError().toStdString();
        }
        // Live statistics: frames and time grow while the recording runs.
        waitUntil([&] { return statsOf(*views[0]).frames >= 2 || !views[0]->Capturing(); }, kPatienceMs);
        const CaptureStats early = statsOf(*views[0]);
        EXPECT_GE(early.frames, 2);
        EXPECT_GT(early.elapsedMs, 0);
        waitUntil([&] { return std::all_of(finished.begin(), finished.end(), [](auto& s) { return !s->isEmpty(); }); },
                  kPatienceMs);
        for (qsizetype i = 0; i < cameras.size(); ++i) {
            SCOPED_TRACE(cameras[i].device.toStdString());
            VideoCapXPlayer& view = *views[i];
            ASSERT_EQ(finished[i]->size(), 1);
            EXPECT_FALSE(view.Capturing());
            EXPECT_EQ(view.CaptureError(), "");
            const CaptureStats last = statsOf(view);
            EXPECT_EQ(last.elapsedMs, kLimit * 1000);
            const QString file = view.OutputFileName();
            const QList<StreamInfo> streams = probe(file);
            ASSERT_EQ(streams.size(), 2);
            EXPECT_EQ(streams[0].codec, "mjpeg");
            EXPECT_EQ(QSize(streams[0].width, streams[0].height), cameras[i].size);
            EXPECT_EQ(streams[1].codec, "pcm_s16le");
            expectRecordingHolds(file, last, streams);
            EXPECT_LE(streams[0].frames, kRate * kLimit);
        }
    }
}

// Pictures offered straight to a recorder, with the times they arrived and their device stamps
// chosen: whatever the stamps, the file holds as many frames as its time limit. Pictures that
// would run ahead of the clock are counted dropped; after a jump in the stamps the pictures are
// placed by their arrival, and stamps that fall behind it leave places repeating the picture
// before; one read before the start is left out.
TEST_F(CameraRecordingTest, RecordingsFollowTheClockWhateverTheStamps)
{
    constexpr double kLimit = 1;
    constexpr int kOffered = 40;
    struct Picture {
        double arrival;   // seconds after the recording started
        double stamp;     // the device's seconds
    };
    struct Source {
        const char* what;
        std::function<Picture(int)> picture;   // the i-th picture the source delivers
        bool drops;
    };
    const Source sources[] = {
        {"lag then burst", [](int i) {
             if (i < 12)
                 return Picture{i / kRate, i / kRate};
             if (i < 21) // fell behind; the nine late pictures come at once, stamped when they came
                 return Picture{0.7, 0.7 + (i - 12) * 0.001};
             return Picture{(i + 1) / kRate, (i + 1) / kRate};
         }, true},
        {"stamps reset to zero", [](int i) { return Picture{i / kRate, (i < 12 ? i : i - 12) / kRate}; }, false},
        // A source that fell behind: its pictures come at half its rate, stamped a frame apart.
        {"stamps fall behind the clock", [](int i) { return Picture{2 * i / kRate, i / kRate}; }, true},
        {"stamps jump ten seconds ahead", [](int i) { return Picture{i / kRate, i / kRate + (i < 12 ? 0 : 10)}; }, false},
        {"first picture read before the start", [](int i) {
             return i == 0 ? Picture{-0.5, 0} : Picture{(i - 1) / kRate, 0.5 + (i - 1) / kRate};
         }, false},
    };
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    for (const Source& source : sources) {
        SCOPED_TRACE(source.what);
        RecordingPlan plan;
        plan.fileName = path(QString("%1.avi").arg(source.what).replace(' ', '-'));
        plan.size = picture.size();
        plan.timeLimitSeconds = kLimit;
        QString error;
        std::unique_ptr<CameraRecorder> recorder = CameraRecorder::start(plan, {}, &error);
        ASSERT_TRUE(recorder) << error.toStdString();
        for (int i = 0; i < kOffered; ++i) {
            const Picture p = source.picture(i);
            ASSERT_TRUE(offerAndWaitTaken(*recorder, picture, p.arrival, p.stamp));
        }
        ASSERT_TRUE(recorder->stop()) << recorder->error().toStdString();
        EXPECT_EQ(recorder->stats().dropped > 0, source.drops) << recorder->stats().dropped;
        const QList<StreamInfo> streams = probe(plan.fileName);
        ASSERT_EQ(streams.size(), 1);
        EXPECT_EQ(streams[0].frames, kRate * kLimit);
    }
}

// StopCapture returns with the file complete and the statistics final; CaptureFinished comes
// afterwards, from the event loop. A file already under the output name stays untouched until then.
TEST_F(CameraRecordingTest, StopLeavesAClosedFileBeforeCaptureFinished)
{
    VideoCapXPlayer view;
    const QString file = path("stopped.avi");
    {
        QFile existing(file);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("the user's own file");
    }
    ASSERT_TRUE(prepare(view, "Test Camera B", "", "MJPEG Compressor", file));
    QSignalSpy finished(&view, &VideoCapX::CaptureFinished);
    ASSERT_TRUE(view.StartCapture());
    EXPECT_FALSE(view.StartCapture()); // one recording at a time
    waitUntil([&] { return statsOf(view).frames >= 20 || !view.Capturing(); }, kPatienceMs);
    {
        QFile existing(file);
        ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
        EXPECT_EQ(existing.readAll(), "the user's own file");
    }

    view.StopCapture();
    EXPECT_EQ(finished.size(), 0);
    EXPECT_FALSE(view.Capturing());
    // The figures are final with the file: its frames are the pictures written and the places
    // none filled, as many as a busy machine left.
    expectRecordingHolds(file, statsOf(view), probe(file));
    EXPECT_TRUE(QDir(folder.path()).entryList({"*.part*"}).isEmpty());

    ASSERT_TRUE(finished.wait(kPatienceMs));
    EXPECT_EQ(finished.size(), 1);
    view.StopCapture(); // harmless with nothing recording
    QTest::qWait(50);
    EXPECT_EQ(finished.size(), 1);
}

// A start refused for its file says why, and the log says nothing of a recording without
// sound: the sound device had nothing to do with it.
TEST_F(CameraRecordingTest, AStartRefusedForItsFileSaysNothingOfTheSound)
{
    static std::mutex logged;
    static QStringList log;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        const std::lock_guard lock(logged);
        log << text;
    });
    for (const QString& file : {path("no such folder/take.avi"), folder.path()}) {
        SCOPED_TRACE(file.toStdString());
        VideoCapXPlayer view;
        ASSERT_TRUE(prepare(view, "Test Camera B", "Test Tone", "MJPEG Compressor", file));
        EXPECT_FALSE(view.StartCapture());
        EXPECT_FALSE(view.Capturing());
        EXPECT_TRUE(view.CaptureError().contains(QFileInfo(file).path())) << view.CaptureError().toStdString();
    }
    qInstallMessageHandler(previous);
    const std::lock_guard lock(logged);
    EXPECT_EQ(log.filter("without sound"), QStringList());
}

// An input listed before the chosen one goes before the recording starts (a headset pulled out,
// another program's sink and its monitor gone): the sound still comes from the input chosen.
TEST_F(CameraRecordingTest, TheChosenSoundRecordsWhenAnInputListedBeforeItGoes)
{
    std::optional<test::ScriptedMicrophone> before(std::in_place, "Microphone Listed First");
    test::ScriptedMicrophone chosen("Microphone Chosen");
    VideoCapXPlayer view;
    ASSERT_TRUE(prepare(view, "Test Camera B", "Microphone Chosen", "MJPEG Compressor", path("chosen.avi")));
    before.reset();
    ASSERT_TRUE(view.StartCapture()) << view.CaptureError().toStdString();
    EXPECT_EQ(chosen.opened(), 1) << "the sound comes from another input";
    view.StopCapture();
}

// On the processing path the recording carries the overlay; raw, it records the bare picture.
TEST_F(CameraRecordingTest, ProcessingModeDecidesWhetherTheOverlayIsRecorded)
{
    QImage overlay(640, 480, QImage::Format_RGB32);
    overlay.fill(Qt::white);
    for (int y = 100; y < 110; ++y)
        for (int x = 100; x < 110; ++x)
            overlay.setPixel(x, y, qRgb(255, 0, 0));
    for (long mode : {1, 0}) {
        SCOPED_TRACE(mode);
        VideoCapXPlayer view;
        view.SetOverlayBitmap(overlay, 0, 0, 0xFFFFFF);
        view.setProcessingMode(mode);
        const QString file = path(QString("overlay%1.avi").arg(mode));
        ASSERT_TRUE(prepare(view, "Test Camera B", "", "", file)); // uncompressed: exact pixels
        QSignalSpy finished(&view, &VideoCapX::CaptureFinished);
        view.setTimeLimitSeconds(0.5);
        view.setTimeLimitFlag(true);
        ASSERT_TRUE(view.StartCapture());
        ASSERT_TRUE(finished.wait(kPatienceMs));
        VideoCapXPlayer player;
        player.setProcessingMode(0);
        ASSERT_GE(player.OpenFile(file), 0);
        player.SeekToMs(0);
        EXPECT_EQ(player.CurrentPicture().pixel(105, 105) == qRgb(255, 0, 0), mode == 1);
    }
}

// The camcorder's DV packets go into the file as they came, with the sound beside them; the
// file plays back at the shape the live picture showed (16:9).
TEST_F(CameraRecordingTest, RawRecordingCopiesTheCamcordersDvPackets)
{
    VideoCapXPlayer view;
    const QString file = path("tape.avi");
    ASSERT_TRUE(prepare(view, "Test DV Camcorder", "Test Tone", "", file));
    QSignalSpy finished(&view, &VideoCapX::CaptureFinished);
    view.setTimeLimitSeconds(1.5);
    view.setTimeLimitFlag(true);
    ASSERT_TRUE(view.StartCaptureRaw()) << view.CaptureError().toStdString();
    ASSERT_TRUE(finished.wait(kPatienceMs));
    const QList<StreamInfo> streams = probe(file);
    ASSERT_EQ(streams.size(), 2);
    EXPECT_EQ(streams[0].codec, "dvvideo");
    EXPECT_EQ(QSize(streams[0].width, streams[0].height), QSize(720, 480));
    EXPECT_EQ(streams[1].type, "audio");
    expectRecordingHolds(file, statsOf(view), streams, 30000.0 / 1001);
    VideoCapXPlayer player;
    ASSERT_EQ(player.OpenFile(file), 0);
    EXPECT_EQ(player.pictureDisplaySize(), QSize(854, 480));
    EXPECT_EQ(view.pictureDisplaySize(), QSize(854, 480));
}

// Recorded through a codec, a camera's picture plays back at the shape it showed live: the
// camcorder's wide pixels are stated in the file, as DV's 16:9 frame where DV conforms it, and a
// square-pixel camera's file states no shape, as before. DV holds only 4:3 and 16:9 frames: a 3:2
// camera's picture keeps its shape inside a 4:3 frame, with black bands above and below it.
TEST_F(CameraRecordingTest, CodecRecordingsKeepTheCamerasDisplayAspect)
{
    const ShapeCase cases[] = {
        {"Test DV Camcorder", "MJPEG Compressor", {854, 480}, {720, 480}, {854, 480}, "16:9"},
        {"Test DV Camcorder", "DV Video Encoder", {854, 480}, {720, 480}, {854, 480}, "16:9"},
        {"Test Camera A", "MJPEG Compressor", {640, 480}, {640, 480}, {640, 480}, ""},
        {"Test Camera A", "DV Video Encoder", {640, 480}, {720, 480}, {640, 480}, "4:3"},
        {"Test Camera B", "MJPEG Compressor", {720, 480}, {720, 480}, {720, 480}, ""},
        {"Test Camera B", "DV Video Encoder", {720, 480}, {720, 480}, {640, 480}, "4:3"},
    };
    for (const ShapeCase& c : cases)
        expectShapeKept(c);
}

// A camera that states no pixel shape (every virtual one states one; a webcam may not) shows
// square pixels live and is recorded so: through DV its 3:2 picture keeps its shape inside a
// 4:3 frame, as Test Camera B's does, rather than being stretched to fill the frame.
TEST_F(CameraRecordingTest, ACameraStatingNoPixelShapeIsRecordedAsSquare)
{
    const CameraDevice shapeless{"Shapeless Camera", CameraKind::Virtual, {},
                                 {{{720, 480, "30", "yuv420p"}, "smptebars=size=720x480:rate=30,setsar=0,realtime"}},
                                 {"Colour Bars"}, {}};
    setVirtualCamerasForTests(QList<CameraDevice>{shapeless});
    expectShapeKept({"Shapeless Camera", "DV Video Encoder", {720, 480}, {720, 480}, {640, 480}, "4:3"});
}

// A camera that stops delivering ends the recording: the file keeps what came, and the end is
// reported with the reason.
TEST_F(CameraRecordingTest, ACameraThatStopsEndsTheRecordingWithAPlayableFile)
{
    CameraDevice shortCamera{"Short Camera", CameraKind::Virtual, {},
                             {{{160, 120, "30", "rgb24"}, "testsrc=size=160x120:rate=30:duration=1,realtime"}},
                             {"Test Pattern"}, {}};
    setVirtualCamerasForTests(QList<CameraDevice>{shortCamera});
    VideoCapXPlayer view;
    const QString file = path("short.avi");
    ASSERT_TRUE(prepare(view, "Short Camera", "", "MJPEG Compressor", file));
    QSignalSpy finished(&view, &VideoCapX::CaptureFinished);
    ASSERT_TRUE(view.StartCapture());
    ASSERT_TRUE(finished.wait(kPatienceMs));
    EXPECT_FALSE(view.Capturing());
    EXPECT_NE(view.CaptureError(), "");
    VideoCapXPlayer player;
    ASSERT_GE(player.OpenFile(file), 0);
    EXPECT_GT(player.FrameCount(), 0);
    // Every frame taken is in the file, and the places up to the end repeat the last of them.
    EXPECT_EQ(player.FrameCount(), statsOf(view).frames + statsOf(view).dropped);
}

// Commands reach the virtual camcorder's tape in order; other devices have no tape.
TEST_F(CameraRecordingTest, TapeCommandsReachTheVirtualCamcorderInOrder)
{
    VideoCapXPlayer view;
    EXPECT_EQ(view.TapeCommand(0), -1); // no device chosen
    ASSERT_TRUE(prepare(view, "Test Camera A", "", "", path("x.avi")));
    EXPECT_EQ(view.TapeCommand(0), -1);
    EXPECT_EQ(view.TapeCommand(1), -1);

    ASSERT_TRUE(prepare(view, "Test DV Camcorder", "", "", path("x.avi")));
    struct Step {
        long code;
        long stateAfter;
    };
    const Step steps[] = {{1, 1}, {2, 2}, {1, 1}, {3, 3}, {12, 5}, {13, 6}, {10, 11}, {3, 3}};
    EXPECT_EQ(view.TapeCommand(0), 3); // a tape starts stopped
    for (const Step& step : steps) {
        EXPECT_EQ(view.TapeCommand(step.code), 0) << step.code;
        EXPECT_EQ(view.TapeCommand(0), step.stateAfter) << step.code;
    }
    EXPECT_EQ(view.TapeCommand(99), -1);
    EXPECT_EQ(virtualCamcorderTape().log(), (QList<long>{1, 2, 1, 3, 12, 13, 10, 3}));
}

// Runs the recording tool with the virtual devices (and `variables` set): its exit code, -1 when
// it did not end.
int runTool(const QStringList& args, QString* out, QString* err, const QList<std::pair<QString, QString>>& variables = {})
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KESTROVA_TEST_DEVICES", "1");
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(KESTROVA_VCXCAPTURE), args);
    if (!tool.waitForFinished(2 * kPatienceMs))
        return -1;
    *out = QString::fromUtf8(tool.readAllStandardOutput());
    *err = QString::fromUtf8(tool.readAllStandardError());
    return tool.exitCode();
}

// The tool records one or two cameras through the same views and prints their statistics.
TEST_F(CameraRecordingTest, ToolRecordsTwoCamerasWithSound)
{
    VideoCapXPlayer lister;
    const long cameraA = indexOf(lister.VideoDeviceCount(), [&](long i) { return lister.VideoDeviceName(i); }, "Test Camera A");
    const long cameraB = indexOf(lister.VideoDeviceCount(), [&](long i) { return lister.VideoDeviceName(i); }, "Test Camera B");
    const long tone = indexOf(lister.AudioDeviceCount(), [&](long i) { return lister.AudioDeviceName(i); }, "Test Tone");
    const QString file = path("tool.avi");
    QString out, err;
    ASSERT_EQ(runTool({"--video", QString::number(cameraA), "--video2", QString::number(cameraB), "--audio",
                   QString::number(tone), "--seconds", "1.5", "--out", file}, &out, &err), 0) << err.toStdString();
    const QStringList lines = out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << out.toStdString();
    const QRegularExpression line("^frames=(\\d+) dropped=(\\d+) elapsed_ms=1500$");
    const QStringList written = {file, path("tool-CAM2.avi")};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(lines[i].toStdString());
        const QRegularExpressionMatch figures = line.match(lines[i]);
        ASSERT_TRUE(figures.hasMatch());
        const CaptureStats stats{figures.captured(1).toLong(), figures.captured(2).toLong(), 1500};
        const QList<StreamInfo> streams = probe(written[i]);
        ASSERT_EQ(streams.size(), 2);
        EXPECT_EQ(streams[0].codec, "mjpeg"); // the default
        EXPECT_EQ(streams[1].codec, "pcm_s16le");
        expectRecordingHolds(written[i], stats, streams);
    }

    struct Failure {
        QStringList args;
    };
    const Failure failures[] = {
        {{"--video", "999", "--seconds", "1", "--out", path("f.avi")}},
        {{"--video", QString::number(cameraA), "--codec", "No Such Codec", "--seconds", "1", "--out", path("f.avi")}},
        {{"--video", QString::number(cameraA), "--seconds", "0", "--out", path("f.avi")}},
        {{"--video", QString::number(cameraA), "--seconds", "1"}},
    };
    for (const Failure& failure : failures) {
        EXPECT_EQ(runTool(failure.args, &out, &err), 2) << failure.args.join(' ').toStdString();
        EXPECT_FALSE(err.trimmed().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(path("f.avi")));
}

// With no sound server answering, the tool's every road says nothing of one when it records
// from none: a camera view plays no sound, so it never asks the sound system for its outputs.
// The devices are numbered as the tool lists them there: which microphones the machine offers
// depends on the server.
TEST_F(CameraRecordingTest, ToolWithoutASoundServerSaysNothingOfIt)
{
    const QList<std::pair<QString, QString>> noServer = {{"PULSE_SERVER", "unix:/nonexistent/x"}};
    const QRegularExpression soundServer("PulseAudio|pa_context", QRegularExpression::CaseInsensitiveOption);
    QString listed, err;
    ASSERT_EQ(runTool({"--list"}, &listed, &err, noServer), 0) << err.toStdString();
    EXPECT_FALSE(err.contains(soundServer)) << err.toStdString();
    auto number = [&](const QString& kind, const QString& name) {
        const QRegularExpression line(QString("^%1 (\\d+) %2$").arg(kind, QRegularExpression::escape(name)),
                                      QRegularExpression::MultilineOption);
        return line.match(listed).captured(1);
    };
    const QString cameraA = number("video", "Test Camera A");
    const QString cameraB = number("video", "Test Camera B");
    const QString tone = number("audio", "Test Tone");
    ASSERT_FALSE(cameraA.isEmpty() || cameraB.isEmpty() || tone.isEmpty()) << listed.toStdString();
    const QStringList recordings[] = {
        {"--video", cameraA, "--seconds", "0.5", "--out", path("one.avi")},
        {"--video", cameraA, "--video2", cameraB, "--audio", tone, "--seconds", "0.5", "--out", path("two.avi")},
        {"--audio", tone, "--seconds", "0.5", "--out", path("tone.wav")},
    };
    for (const QStringList& recording : recordings) {
        SCOPED_TRACE(recording.join(' ').toStdString());
        QString out;
        ASSERT_EQ(runTool(recording, &out, &err, noServer), 0) << err.toStdString();
        EXPECT_FALSE(out.isEmpty());
        EXPECT_FALSE(err.contains(soundServer)) << err.toStdString();
    }
}

// Of FFmpeg's own messages the tool shows the errors; its warnings only when asked: MS MPEG-4
// says it clips coefficients at almost every picture of the test pattern.
TEST_F(CameraRecordingTest, ToolShowsFfmpegWarningsOnlyWhenAsked)
{
    VideoCapXPlayer lister;
    const long camera = indexOf(lister.VideoDeviceCount(), [&](long i) { return lister.VideoDeviceName(i); }, "Test Camera A");
    const QStringList recording = {"--video", QString::number(camera), "--codec", "Microsoft MPEG-4 Video Codec V3",
                                   "--seconds", "1", "--out", path("msmpeg4.avi")};
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "with --verbose" : "without --verbose");
        QString out, err;
        ASSERT_EQ(runTool(recording + (verbose ? QStringList{"--verbose"} : QStringList{}), &out, &err), 0)
            << err.toStdString();
        EXPECT_EQ(err.contains("dct coefficients"), verbose) << err.left(400).toStdString();
        EXPECT_TRUE(out.startsWith("frames=")) << out.toStdString();
    }
}
