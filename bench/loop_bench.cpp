// Plays a 5 s clip with sound looped in the main window (and a 4 s one beside it, on the right)
// and a 4 s lesson looped in the lesson
// player (its voice in the video and beside it), and prints how long after Play the picture
// moves and how long each pass of the loop takes, as seen in the pictures shown. Run it with a
// sound server and without one (PULSE_SERVER=unix:/nonexistent/x) to compare.
// Usage: loop_bench
#include "app/form1.h"
#include "app/services.h"
#include "controls/soundsink_p.h"
#include "controls/videocapx.h"
#include "controls/voiceplayer.h"
#include "corvane/form1.h"
#include "benchclip.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace kestrova;

namespace {

constexpr int kPasses = 4;

void makeClip(const QString& path, int seconds, const QString& voice = {})
{
    const QString pictures = QString("testsrc=size=320x240:rate=25:duration=%1").arg(seconds);
    const QString sound = QString("sine=frequency=440:duration=%1").arg(seconds);
    QStringList args = {"-v", "error", "-y", "-f", "lavfi", "-i", pictures};
    if (voice.isEmpty())
        args += {"-f", "lavfi", "-i", sound, "-c:a", "pcm_s16le", "-ac", "2"};
    args += {"-c:v", "mjpeg", "-q:v", "5", path};
    QProcess::execute("ffmpeg", args);
    if (!voice.isEmpty())
        QProcess::execute("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", sound, "-c:a", "pcm_s16le", voice});
}

void waitMs(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Watches a player's picture: when it first moved after `play`, and when each pass reached
// half a second in.
struct Watch {
    explicit Watch(VideoCapX* watched) : player(watched) {}

    VideoCapX* player;
    QElapsedTimer clock;
    double playedAt = 0, movedAt = -1;
    QList<double> halfway;
    bool pastHalf = false;
    double startFrame = 0;
    long sinksBefore = 0;

    void play(const std::function<void()>& start)
    {
        startFrame = player->CurrentFrame();
        sinksBefore = sinkStartsForTests();
        clock.start();
        start();
        playedAt = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const double now = double(clock.nsecsElapsed()) / 1e6;
            const double frame = player->CurrentFrame();
            if (movedAt < 0 && frame != startFrame)
                movedAt = now;
            const bool half = frame >= 12;   // 0.48 s at 25 fps
            if (half && !pastHalf)
                halfway << now;
            pastHalf = half;
        });
        timer.start(1);
        while (halfway.size() <= kPasses && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }

    void print(const char* label) const
    {
        std::printf("%-44s Play->moving %6.0f ms   periods", label, movedAt - playedAt);
        for (qsizetype k = 1; k < halfway.size(); ++k)
            std::printf(" %6.0f", halfway[k] - halfway[k - 1]);
        std::printf("   sinks started %ld\n", sinkStartsForTests() - sinksBefore);
        std::fflush(stdout);
    }
};

// With `right`, it is compared beside the clip, each looping on its own (the left one short of
// its end, which would start both again), and the right player is watched.
void mainWindow(const QString& clip, int waitBeforePlayMs, const char* label, const QString& right = {})
{
    form1 form;
    form.Form_Load();
    form.resize(1280, 900);
    form.show();
    form.dlg.FileName = clip;
    form.loadNewFile();
    if (!right.isEmpty()) {
        form.openRightVideo(right);
        form.dualLock->setChecked(false);
        form.markout = form.markout - 10;
    }
    while (form.vcxRate < 1.0 - 1e-9)
        form.increasePlaybackRate();
    if (form.playing)   // the last step up the rates plays
        form.Pause_Click();
    form.VideoCapX1->Pause();
    form.VideoCapX3->Pause();   // raising the rates played it too
    form.VideoCapX1->SeekToMs(0);
    form.VideoCapX3->SeekToMs(0);
    waitMs(waitBeforePlayMs);
    Watch watch(right.isEmpty() ? form.VideoCapX1 : form.VideoCapX3);
    watch.play([&] { form.Pause_Click(); });
    form.Pause_Click();
    watch.print(label);
}

void lessonPlayer(const QString& lesson, int waitBeforePlayMs, const char* label)
{
    corvane::Form1 window;
    window.show();
    Watch watch(window.VideoCapX1);
    if (waitBeforePlayMs == 0) {
        watch.play([&] { window.openLesson(lesson); });   // it plays as it opens
    } else {
        window.openLesson(lesson);
        window.stop_Click();
        window.VideoCapX1->SeekToMs(0);
        window.VideoCapX2->SeekToMs(0);
        waitMs(waitBeforePlayMs);
        watch.play([&] { window.start_Click(); });
    }
    window.stop_Click();
    watch.print(label);
}

} // namespace

int main(int argc, char** argv)
{
    const bench::Sandbox sandbox;
    QApplication app(argc, argv);
    installServiceHooks();   // nothing waits for a person
    const QString clip = sandbox.path() + "/clip5.avi";
    makeClip(clip, 5);
    QDir(sandbox.path()).mkpath("within");
    QDir(sandbox.path()).mkpath("beside");
    const QString within = sandbox.path() + "/within/Four-LESSON.avi";
    const QString beside = sandbox.path() + "/beside/Four-LESSON.avi";
    makeClip(within, 4);
    makeClip(beside, 4, sandbox.path() + "/beside/Four-LESSON.wav");

    mainWindow(clip, 0, "kestrova 5 s clip, Play at once");
    mainWindow(clip, 3000, "kestrova 5 s clip, Play after 3 s");
    mainWindow(clip, 0, "kestrova 4 s clip on the right, Play at once", within);
    lessonPlayer(within, 0, "corvane 4 s lesson, voice in the video, opened");
    lessonPlayer(within, 3000, "corvane 4 s lesson, voice in the video, 3 s");
    lessonPlayer(beside, 0, "corvane 4 s lesson, voice beside it, opened");
    lessonPlayer(beside, 3000, "corvane 4 s lesson, voice beside it, 3 s");
    removeServiceHooks();
    return 0;
}
