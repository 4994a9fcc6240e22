// A lesson's voice on the real audio recorder with the "Test Tone" microphone: it lasts as long
// as the video through pauses and visits to other panels, the review plays it, and closing the
// program during a lesson completes it. The lesson is driven by conditions (frames written, the
// review shown), never by the clock, so the checks hold on a busy machine.
#include "app/formfixture.h"
#include "app/services.h"
#include "app/settings.h"
#include "controls/audiorecorder.h"
#include "controls/cameradevices.h"
#include "controls/mediacheck.h"
#include "controls/videocapx.h"
#include "controls/voiceplayer.h"
#include "export/bmporjpg.h"
#include "export/burnerform.h"
#include "export/discburner.h"
#include "lessons/lessonsetup.h"
#include "lessons/moviemaker.h"
#include "support/devicenames.h"
#include "support/filesizelimit.h"
#include "support/scriptedsound.h"
#include "support/scriptedsteps.h"
#include "support/soundmonitor.h"
#include "support/testvideo.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace kestrova::test {
namespace {

constexpr long kFps = 8;
constexpr int kDeadlineMs = 60000;

long testToneIndex() { return microphoneNumber("Test Tone"); }

// The place of the sound input that records `source`, -1 when none is listed.
long microphoneSourced(const QString& source)
{
    const QList<AudioInputDevice> devices = audioInputDevices();
    for (qsizetype k = 0; k < devices.size(); ++k)
        if (devices[k].source == source)
            return long(k);
    return -1;
}

// Where a file's sound track rises out of at least 50 ms of quiet into a loud sound, in seconds.
QList<double> burstsIn(const QString& path)
{
    QProcess decode;
    decode.start("ffmpeg", {"-v", "error", "-i", path, "-map", "0:a:0", "-ac", "1", "-ar", "44100", "-f", "s16le", "-"});
    if (!decode.waitForFinished(60000) || decode.exitCode() != 0)
        return {};
    const QByteArray raw = decode.readAllStandardOutput();
    const auto* samples = reinterpret_cast<const qint16*>(raw.constData());
    const qsizetype count = raw.size() / 2;
    QList<double> bursts;
    qsizetype quiet = 44100;
    qsizetype onset = -1;   // where the sound rose out of quiet, until it turns loud
    for (qsizetype i = 0; i < count; ++i) {
        const int level = std::abs(int(samples[i]));
        if (level < 3000) {
            ++quiet;
            continue;
        }
        if (quiet >= 2205)
            onset = i;
        quiet = 0;
        if (level > 10000 && onset >= 0) {
            bursts << double(onset) / 44100;
            onset = -1;
        }
    }
    return bursts;
}

// What a WAV file's header says and what the file holds.
struct WavSizes {
    qint64 riff = 0, data = 0, file = 0;
    double seconds() const { return double(data) / (44100.0 * 4); }   // 44,100 Hz, 16 bit, stereo
};

WavSizes wavSizes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = file.read(44);
    if (header.size() < 44)
        return {0, 0, file.size()};
    return {qFromLittleEndian<quint32>(header.constData() + 4), qFromLittleEndian<quint32>(header.constData() + 40),
            file.size()};
}

class LessonVoice : public FormWithVideo {
protected:
    void SetUp() override
    {
        qputenv("KESTROVA_TEST_DEVICES", "1");
        FormWithVideo::SetUp();
        writeSetting("audiodevice", QString::number(testToneIndex()));   // the coach's microphone
        form1::audioRecorderFactory = [] {
            std::unique_ptr<AudioRecorder> made = createAudioRecorderComponent();
            made->SetDevice(testToneIndex());
            return made;
        };
        savedDriveInfo = cSimpleCDBurner::driveInfoFile();
    }
    void TearDown() override
    {
        cSimpleCDBurner::driveInfoFile() = savedDriveInfo;
        bmporjpg::host().showCodecs = nullptr;
        BurnerForm::instance() = BurnerForm{};
        FormWithVideo::TearDown();
        form1::audioRecorderFactory = nullptr;
        qunsetenv("KESTROVA_TEST_DEVICES");
    }

    form1& ready() { return readyForLesson(startWithVideo(), kFps); }
    // A recordable drive, so that clearing the staging folder would go ahead.
    void haveDiscWriter()
    {
        cSimpleCDBurner::driveInfoFile() = drives.path() + "/cdrom-info";
        QFile info(cSimpleCDBurner::driveInfoFile());
        ASSERT_TRUE(info.open(QIODevice::WriteOnly));
        info.write("CD-ROM information\n\ndrive name:\t\tsr0\nCan write CD-R:\t\t1\n");
    }

    void script(std::deque<Step> steps) { runSteps(form.get(), std::move(steps)); }
    Step click(QPushButton* button, std::function<bool()> when)
    {
        return {std::move(when), [button] { button->click(); }};
    }
    std::function<bool()> framesReach(long frames) { return [this, frames] { return form->LessonFrames >= frames; }; }
    void showFrame(int frame)
    {
        form->Slider1->setValue(frame);
        form->Slider1_Scroll();
    }
    // The review shows; it is answered with its first button, and the merge follows.
    void passReview()
    {
        script({{[] { return MovieMaker::loaded() && MovieMaker::instance()->isVisible(); },
                 [] { MovieMaker::instance()->Command3->click(); }}});
    }
    std::function<bool()> always() { return [] { return true; }; }
    std::function<bool()> panelShown() { return [this] { return form->lessonActive && !form->frameGen[3]->isHidden(); }; }

    bool asked(const QString& text) const
    {
        for (const auto& m : hooks->messages)
            if (m.text.contains(text) || m.title.contains(text))
                return true;
        return false;
    }

    QTemporaryDir drives;
    QString savedDriveInfo;
};

TEST_F(LessonVoice, APausedLessonKeepsItsVoiceThroughOtherPanelsAndTheReviewPlaysIt)
{
    if (testToneIndex() < 0)
        GTEST_SKIP() << "no virtual microphone";
    form1& w = ready();
    haveDiscWriter();
    script({
        click(w.PauseLesson, panelShown()),
        click(w.PauseLesson, framesReach(3 * kFps)),
        // Paused: the coach visits the Film Canister, opens Audio Input and resets the disc list.
        {always(), [&w] { w.Option1[0]->click(); }},
        {always(), [&w] { w.Option1[1]->click(); }},
        {always(),
         [&w] {
             // Closed once it shows: starting to listen may serve events before it does.
             auto* closer = new QTimer(&w);
             QObject::connect(closer, &QTimer::timeout, closer, [closer] {
                 if (QWidget* shown = QApplication::activeModalWidget()) {
                     closer->stop();
                     closer->deleteLater();
                     shown->close();
                 }
             });
             closer->start(20);
             w.SetAutoSeek_Click(1);   // Advanced > Settings > Audio Input, shown modally
         }},
        {always(), [&w] { w.clearLessonFiles(true); }},
        click(w.PauseLesson, always()),
        click(w.PauseLesson, framesReach(5 * kFps)),
        click(w.StopLesson, always()),
    });
    // Every question takes its first answer: OK, Yes to End and to the merge.

    // The review plays the voice with the video; its length is measured before the merge takes it.
    WavSizes voice;
    bool voiceOpened = false, voiceAdvanced = false;
    script({
        {[] { return MovieMaker::loaded() && MovieMaker::instance()->isVisible(); },
         [&] {
             MovieMaker* review = MovieMaker::instance();
             voice = wavSizes(w.audiofilename);
             voiceOpened = review->VideoCapX2->isOpen() && review->VideoCapX2->playing();
             voiceAdvanced = QTest::qWaitFor([review] { return review->VideoCapX2->PositionMs() >= 500; }, kDeadlineMs);
             review->Command3->click();
         }},
    });
    w.StartLesson_Click();

    EXPECT_TRUE(asked("cannot be removed while a video lesson is being recorded"));
    EXPECT_TRUE(voiceOpened) << "the review opens the voice and plays it";
    EXPECT_TRUE(voiceAdvanced) << "the voice's position advances while the lesson plays";
    const double videoSeconds = double(w.LessonFrames) / kFps;
    EXPECT_GE(videoSeconds, 5.0);
    EXPECT_NEAR(voice.seconds(), videoSeconds, 1.0 / kFps) << "the voice lasts as long as the video";

    // Merged: one file whose sound track runs beside the video.
    EXPECT_TRUE(asked("-LESSON.avi is Complete!"));
    EXPECT_FALSE(QFileInfo::exists(w.audiofilename));
    EXPECT_EQ(probeVideo(w.lessonfilename).frames, w.LessonFrames);
    EXPECT_FALSE(probeStream(w.lessonfilename, "a:0").codec.isEmpty());
}

// A microphone marks each Record with a burst, and each Record shows another frame of the video:
// in the merged lesson the burst and the new picture stay within one lesson frame of each other
// at every resume, though each Pause lands most of a frame after the last frame was written.
// So they do with a microphone that starts late (the first Record's burst comes before it
// captures anything), and with one that hands over at once, a little after it opens, the sound it
// captured from before the Record on: a burst marked before the Record is left out.
TEST_F(LessonVoice, TheVoiceKeepsInStepWithThePictureAtEveryResume)
{
    using std::chrono::milliseconds;
    const struct {
        const char* start;
        milliseconds silent, earlier;
        int firstHeard;   // the first resume whose burst the microphone captures
    } cases[] = {
        {"on time", milliseconds(0), milliseconds(0), 0},
        {"late", milliseconds(400), milliseconds(0), 1},
        {"with a burst of earlier sound", milliseconds(300), milliseconds(800), 0},
    };
    const QList<int> pictures{20, 60, 100, 140, 180};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        form.reset();
        hooks->messages.clear();
        ScriptedMicrophone microphone("Marked Voice");
        microphone.startAfter(c.silent, c.earlier);
        writeSetting("audiodevice", QString::number(microphoneNumber("Marked Voice")));   // the coach's choice
        form1& w = ready();
        ASSERT_EQ(w.rec->GetDeviceName(w.rec->GetDevice()), "Marked Voice");
        std::deque<Step> steps;
        long blocksAtFrame = 0;
        for (int resume = 0; resume < pictures.size(); ++resume) {
            const int picture = pictures[resume];
            const long pausedBlocks = 30 + 7 * resume;   // some time paused, counted in the device's blocks
            auto resumed = resume == 0 ? panelShown()
                                       : std::function<bool()>([&microphone, &blocksAtFrame, pausedBlocks] {
                                             return microphone.blocksRead() >= blocksAtFrame + 8 + pausedBlocks;
                                         });
            steps.push_back({resumed, [this, &w, &microphone, picture, resume] {
                                 if (resume == 0)
                                     microphone.mark(ScriptedMicrophone::Clock::now() - milliseconds(200));
                                 showFrame(picture);
                                 w.PauseLesson->click();
                                 microphone.mark();
                             }});
            // Pause 80 ms of sound after a frame was written, most of a frame before the next one.
            const long pauseAfter = (resume + 1) * (2 * kFps + 3);
            steps.push_back({framesReach(pauseAfter), [&microphone, &blocksAtFrame] { blocksAtFrame = microphone.blocksRead(); }});
            steps.push_back({[&microphone, &blocksAtFrame] { return microphone.blocksRead() >= blocksAtFrame + 8; },
                             click(w.PauseLesson, always()).act});
        }
        steps.push_back(click(w.StopLesson, always()));
        script(std::move(steps));
        passReview();
        w.StartLesson_Click();

        ASSERT_TRUE(asked("-LESSON.avi is Complete!"));
        const QList<int> shown = framesOf(w.lessonfilename);
        const QList<double> bursts = burstsIn(w.lessonfilename);
        ASSERT_EQ(bursts.size(), pictures.size() - c.firstHeard);
        for (int resume = c.firstHeard; resume < pictures.size(); ++resume) {
            const qsizetype first = shown.indexOf(pictures[resume]);
            ASSERT_GE(first, 0) << "picture " << pictures[resume];
            const double pictureSeconds = double(first) / kFps;
            EXPECT_NEAR(bursts[resume - c.firstHeard], pictureSeconds, 1.0 / kFps) << "resume " << resume;
        }
    }
}

// The private sound server's devices (scripts/with-sound-server.sh): a null source, silent, and
// the monitor of a null sink of the test's own, which records what is played into that sink and
// nothing that other tests play meanwhile. The voice starts where
// the pictures start though the device's first sound comes late or all at once: the voice lasts
// as long as the video, and a beep played into the sink at a known time of the lesson lies at
// that time of the voice and of the merged lesson. The beep sounds between the start of its
// player and the player's end less its own length, whatever the machine's load.
TEST_F(LessonVoice, OnASoundServerTheVoiceStartsWithThePictures)
{
    constexpr double kBeepSeconds = 0.3;
    if (microphoneSourced("kestrova_source") < 0 || QStandardPaths::findExecutable("paplay").isEmpty())
        GTEST_SKIP() << "no private sound server";
    const kestrova::test::OwnNullSink sink("beeps");   // other programs' sound never mixes in
    ASSERT_FALSE(sink.module.isEmpty()) << "the server took no sink of the test's own";
    const struct {
        QString source;
        int beeps;
    } cases[] = {{"kestrova_source", 0}, {sink.name + ".monitor", 2}};
    ASSERT_GE(microphoneSourced(cases[1].source), 0) << "the sink's monitor is not listed";
    QTemporaryDir sounds;
    const QString beep = sounds.filePath("beep.wav");
    ASSERT_EQ(QProcess::execute("ffmpeg", {"-v", "error", "-f", "lavfi", "-i",
                                           QString("aevalsrc=0.8*sin(2*PI*1000*t):d=%1:s=44100").arg(kBeepSeconds), beep}),
              0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        form.reset();
        hooks->messages.clear();
        writeSetting("audiodevice", QString::number(microphoneSourced(c.source)));
        form1& w = ready();
        qint64 recordedAt = 0;
        auto lessonSeconds = [&] { return double(w.lessonNow() - recordedAt) / 1000; };
        struct Played {
            double started = -1, ended = -1;   // lesson seconds
        };
        std::deque<Played> played;
        std::vector<std::unique_ptr<QProcess>> players;
        auto playBeep = [&] {
            players.push_back(std::make_unique<QProcess>());
            Played& it = played.emplace_back();
            QObject::connect(players.back().get(), &QProcess::finished, [&it, lessonSeconds] { it.ended = lessonSeconds(); });
            it.started = lessonSeconds();
            players.back()->start("paplay", {"--device=" + sink.name, beep});
        };
        std::deque<Step> steps{{panelShown(), [&] {
                                    w.PauseLesson->click();
                                    recordedAt = w.lessonNow();
                                }}};
        // Beep k at second k of the lesson, and a quarter second after the one before ended, so
        // that players slow to start never run two beeps into one.
        for (int k = 1; k <= c.beeps; ++k)
            steps.push_back({[&, k] {
                                 return form->LessonFrames >= k * kFps
                                        && (played.empty() || (played.back().ended >= 0 && lessonSeconds() >= played.back().ended + 0.25));
                             },
                             playBeep});
        steps.push_back(click(w.StopLesson, [&] {
            return w.LessonFrames >= 3 * kFps && std::all_of(played.begin(), played.end(), [](const Played& p) { return p.ended >= 0; });
        }));
        script(std::move(steps));
        WavSizes voice;
        QList<double> inVoice;
        script({{[] { return MovieMaker::loaded() && MovieMaker::instance()->isVisible(); }, [&] {
                     voice = wavSizes(w.audiofilename);
                     inVoice = burstsIn(w.audiofilename);
                     MovieMaker::instance()->Command3->click();
                 }}});
        w.StartLesson_Click();

        ASSERT_TRUE(asked("-LESSON.avi is Complete!"));
        const double videoSeconds = double(w.LessonFrames) / kFps;
        EXPECT_NEAR(voice.seconds(), videoSeconds, 1.0 / kFps) << "the voice lasts as long as the video";
        const QList<double> inLesson = burstsIn(w.lessonfilename);
        ASSERT_EQ(inVoice.size(), c.beeps);
        ASSERT_EQ(inLesson.size(), c.beeps);
        for (int k = 0; k < c.beeps; ++k) {
            const double earliest = played[k].started - 1.0 / kFps, latest = played[k].ended - kBeepSeconds + 1.0 / kFps;
            for (const auto& [where, at] : {std::pair{"voice", inVoice[k]}, std::pair{"merged lesson", inLesson[k]}}) {
                EXPECT_GE(at, earliest) << "beep " << k << " in the " << where;
                EXPECT_LE(at, latest) << "beep " << k << " in the " << where;
            }
        }
    }
}

// A voice that fails is said in the lesson's window when it fails, and the video goes on while
// the message is still unanswered: a microphone that cannot be opened (at Record), one unplugged
// while the lesson records (at once), and one that stops answering (at End, which comes back,
// and the voice keeps what it read).
TEST_F(LessonVoice, AVoiceThatFailsIsSaidWhenItFailsAndTheVideoGoesOn)
{
    enum class Fault { CannotOpen, Unplugged, Stalled };
    const struct {
        const char* name;
        Fault fault;
        const char* said;
    } cases[] = {
        {"cannot be opened", Fault::CannotOpen, "The lesson's voice cannot be recorded"},
        {"unplugged", Fault::Unplugged, "The lesson's voice stopped recording: the sound ended"},
        {"stopped answering", Fault::Stalled, "could not be completed: the microphone stopped answering"},
    };
    bool answered = false;   // the coach answers no message until the lesson ends
    hooks->answeredWhen = [&answered] { return answered; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        hooks->messages.clear();
        answered = false;
        ScriptedMicrophone microphone("Failing Voice");
        writeSetting("audiodevice", QString::number(microphoneNumber("Failing Voice")));
        form1& w = ready();
        if (c.fault == Fault::CannotOpen)
            microphone.refuseToOpen();
        long framesWhenSaid = -1;
        bool wentOnUnanswered = false;
        auto noteSaid = [&] { framesWhenSaid = w.LessonFrames; };
        auto answerAndEnd = [&] {
            answered = true;
            w.StopLesson->click();
        };
        std::deque<Step> steps{click(w.PauseLesson, panelShown())};
        if (c.fault == Fault::Unplugged)
            steps.push_back({framesReach(kFps), [&microphone] { microphone.unplug(); }});
        if (c.fault == Fault::Stalled) {
            steps.push_back({framesReach(kFps), [&microphone] { microphone.stall(); }});
            steps.push_back({[&, this] { return microphone.stalled() && form->LessonFrames >= 2 * kFps; }, answerAndEnd});
        } else {
            steps.push_back({[&, this] { return asked(c.said); }, noteSaid});
            steps.push_back({[&, this] { return !answered && form->LessonFrames >= framesWhenSaid + 2 * kFps; }, [&] {
                                 wentOnUnanswered = true;
                                 answerAndEnd();
                             }});
        }
        script(std::move(steps));
        passReview();
        test::runLessonWithin(w, answered, kDeadlineMs);

        EXPECT_TRUE(asked(c.said));
        if (c.fault != Fault::Stalled) {
            EXPECT_GE(framesWhenSaid, 0) << "said while the lesson records";
            EXPECT_TRUE(wentOnUnanswered) << "the frames went on while the message waited for its answer";
        }
        EXPECT_TRUE(asked("-LESSON.avi is Complete!"));
        EXPECT_EQ(probeVideo(w.lessonfilename).frames, w.LessonFrames);
        if (c.fault != Fault::CannotOpen) {
            EXPECT_GE(probeStream(w.lessonfilename, "a:0").seconds(), 0.9) << "the voice keeps what it read";
        }
    }
    hooks->answeredWhen = nullptr;
}

// The voice's file is refused while the lesson records (the disk full for it: here a limit on
// the size of a file, which the voice reaches long before the video): the lesson ends there as a
// whole, its voice completed under the name that pairs with its video and as long as the video,
// and the message gives the refusal and the video kept. The review and the merge find the pair.
TEST_F(LessonVoice, ALessonWhoseVoiceTheDiskRefusesEndsThereAsAWhole)
{
    ScriptedMicrophone microphone("Refused Voice");
    writeSetting("audiodevice", QString::number(microphoneNumber("Refused Voice")));
    form1& w = ready();
    std::optional<FileSizeLimit> diskFull;
    bool ended = false;
    script({
        {panelShown(), [&] {
             diskFull.emplace(256 * 1024);   // about 1.5 s of voice
             w.PauseLesson->click();
         }},
        // A lesson that goes on past its voice is ended well after.
        {[&] { return !w.lessonActive || w.LessonFrames >= 8 * kFps; }, [&] {
             ended = !w.lessonActive;
             if (w.lessonActive)
                 w.StopLesson->click();
         }},
    });
    WavSizes voice;
    MediaCheck video;
    script({{[] { return MovieMaker::loaded() && MovieMaker::instance()->isVisible(); }, [&] {
                 diskFull.reset();   // room for the merge
                 voice = wavSizes(w.audiofilename);
                 video = checkMedia(w.lessonfilename);
                 MovieMaker::instance()->Command3->click();
             }}});
    bool answered = false;
    runLessonWithin(w, answered, kDeadlineMs);

    EXPECT_TRUE(ended) << "the lesson ended when its voice could not be written";
    EXPECT_FALSE(asked("The video goes on"));
    EXPECT_TRUE(asked("The lesson's voice could not be written further: cannot write " + w.audiofilename));
    EXPECT_TRUE(asked("its video is kept as " + w.lessonfilename));
    ASSERT_GT(voice.data, 0) << "the voice keeps its own name, beside its video";
    EXPECT_EQ(voice.riff, voice.file - 8);
    EXPECT_EQ(voice.data, voice.file - 44);
    EXPECT_GT(video.frames, 0);
    // The voice ends where its file was refused, placed to within the 5 ms a block may wander;
    // the video ends when the window learns of the refusal, no earlier than a picture before it,
    // and later on a busy machine that serves the notice late.
    const double videoLonger = double(video.durationMs) / 1000 - voice.seconds();
    EXPECT_GE(videoLonger, -(1.0 / kFps + 0.005)) << "the video ends before its voice";
    EXPECT_LE(videoLonger, 0.5) << "the video goes on long past its voice";
    EXPECT_TRUE(asked("-LESSON.avi is Complete!"));
    EXPECT_NEAR(probeStream(w.lessonfilename, "a:0").seconds(), voice.seconds(), 0.2) << "the merge laid the voice";
}

// Closing the window while a lesson records, or File > Exit while it is paused, ends the lesson
// as End would, without the review, completes the voice file and lets the event loop end.
TEST_F(LessonVoice, ClosingTheProgramDuringALessonEndsItAndCompletesItsFiles)
{
    if (testToneIndex() < 0)
        GTEST_SKIP() << "no virtual microphone";
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused, File > Exit" : "recording, the close box");
        form.reset();
        form1& w = ready();
        w.show();   // closing the last window ends the event loop
        bool lessonReturned = false, timedOut = false;
        QTimer::singleShot(0, &w, [&] {
            w.StartLesson_Click();
            lessonReturned = true;
        });
        std::deque<Step> steps{click(w.PauseLesson, panelShown())};
        if (paused)
            steps.push_back(click(w.PauseLesson, framesReach(2 * kFps)));
        steps.push_back({framesReach(2 * kFps), [&w, paused] {
                             if (paused)
                                 w.ExitMenu->trigger();
                             else
                                 w.close();
                         }});
        script(std::move(steps));
        QTimer safety;   // a safety net for a loop that never ends
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [&] {
            timedOut = true;
            w.lessonActive = false;
            QCoreApplication::exit(1);
        });
        safety.start(kDeadlineMs);
        const int code = QApplication::exec();

        EXPECT_FALSE(timedOut) << "the lesson loop ended with the window";
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(lessonReturned);
        EXPECT_FALSE(w.lessonActive);
        EXPECT_FALSE(asked("Merge video and audio")) << "no review while the program closes";
        const WavSizes voice = wavSizes(w.audiofilename);
        EXPECT_GT(voice.data, 0);
        EXPECT_EQ(voice.riff, voice.file - 8);
        EXPECT_EQ(voice.data, voice.file - 44);
        EXPECT_EQ(probeVideo(w.lessonfilename).frames, w.LessonFrames);
        EXPECT_NEAR(voice.seconds(), double(w.LessonFrames) / kFps, 0.5);
    }
}

} // namespace
} // namespace kestrova::test
