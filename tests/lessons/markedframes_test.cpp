// Clips, movies of clips and trims hold exactly the frames shown at their marks, both ends
// included, at every common frame rate and at a variable one, whether the marked frame was
// reached by stepping, by the slider or by a typed position. Frames are told by their bar codes.
#include "controls/framesource.h"
#include "controls/videocapx.h"
#include "controls/videomixerxplayer.h"
#include "lessons/cutterfixture.h"
#include "lessons/saveclips.h"
#include "lessons/videocllpping.h"
#include "support/testvideo.h"
#include "support/waiting.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace kestrova;
using namespace kestrova::test;

namespace {

struct RateCase {
    const char* name;
    QString rate;     // as ffmpeg reads it; empty for the variable-rate phone clip
    int frames;       // about 1.2 s of video
};

const RateCase kRates[] = {
    {"24", "24", 29},     {"25", "25", 30},   {"29.97", "30000/1001", 36}, {"50", "50", 60},
    {"60", "60", 72},     {"120", "120", 144}, {"240", "240", 288},        {"variable", "", 48},
};

QString sourceOf(const RateCase& c)
{
    if (c.rate.isEmpty())
        return makeVariableRateClip(c.frames);
    return makeTestClip({QString("marked_%1").arg(c.name), "avi", 160, 120, c.rate, c.frames,
                         {"-c:v", "mjpeg", "-q:v", "3"}});
}

struct Marked {
    QString name;
    int first = -1;
    int last = -1;
};

class MarkedFrames : public CutterForm {
protected:
    // The frame the clip cutter's player shows.
    static int cutterFrame()
    {
        const videocllpping& w = cutter();
        return int(static_cast<VideoMixerXPlayer*>(w.VideoMixerX1)->shownFrame(w.mixerlayer));
    }
    // The frame the main window's left player shows, by its bar code.
    int playerFrame() const { return readFrameIndex(form->VideoCapX1->CurrentPicture()); }

    // Moves the cutter's player with `toIn`, marks the begin, moves it with `toOut`, marks the end.
    Marked markClip(const QString& name, const std::function<void()>& toIn, const std::function<void()>& toOut)
    {
        videocllpping& w = cutter();
        toIn();
        Marked marked{name, cutterFrame(), -1};
        nameNextClip(name);
        w.markbegin->click();
        toOut();
        marked.last = cutterFrame();
        w.markbegin->click();
        return marked;
    }

    // A typed position: `fraction` of a frame past frame `index`'s own time.
    static void typeFrame(qint64 index, double fraction)
    {
        videocllpping& w = cutter();
        const qint64 count = qint64(w.VideoMixerX1->VLGetFrameCount(w.mixerlayer));
        const qint64 duration = qint64(w.VideoMixerX1->VLGetDuration(w.mixerlayer));
        w.VideoMixerX1->VLSeek(w.mixerlayer, msOfFrame(index, count, duration) + fraction * duration / count);
    }
    static void stepForward(int steps)
    {
        for (int s = 0; s < steps; ++s)
            cutter().Faster->click();
    }
    static void slideForward(int units)
    {
        videocllpping& w = cutter();
        for (int u = 0; u < units; ++u) {
            w.Slider1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            ASSERT_TRUE(waitUntil([&w] { return w.rememberedSlider == w.Slider1->value(); }));
        }
    }

    // Three clips marked in the cutter of `source`, saved one per file and as one movie into `folder`.
    void checkClipsAndMovie(const QString& source, int frames, const QDir& folder)
    {
        hooks->messages.clear();
        form->lastVideoFile = source;
        videocllpping& w = cutter();
        w.Form_Load();
        const int third = frames / 3;
        QList<Marked> clips;
        // Typed positions within the marked frames, before their middles: the player stands in them.
        clips << markClip("typed", [&] { typeFrame(third / 2, 0.45); }, [&] { typeFrame(third / 2 + 2, 0.45); });
        clips << markClip("stepped", [&] { typeFrame(third, 0); stepForward(2); }, [&] { stepForward(3); });
        clips << markClip("slid", [&] { typeFrame(2 * third, -0.3); slideForward(3); }, [&] { slideForward(2); });
        ASSERT_EQ(w.clipcount, 3);
        QList<int> movieFrames;
        for (const Marked& clip : clips) {
            ASSERT_LT(clip.first, clip.last) << clip.name.toStdString();
            movieFrames += run(clip.first, clip.last);
        }

        hooks->fileAnswers = {folder.filePath("all.avi")};
        w.saveallcips->click();
        for (const Marked& clip : clips)
            EXPECT_EQ(framesOf(folder.filePath(clip.name + ".avi")), run(clip.first, clip.last)) << clip.name.toStdString();

        saveclips& movie = saveclips::instance();
        movie.numclips = w.List2->count();
        movie.Initialize_cliplist();
        hooks->fileAnswers = {folder.filePath("movie.avi")};
        movie.createmovie->click();
        EXPECT_EQ(framesOf(folder.filePath("movie.avi")), movieFrames);
        EXPECT_TRUE(hooks->messages.isEmpty()) << hooks->messages.value(0).text.toStdString();
        movie.unload();
        w.unload();
    }

    // A copy of `source` open in the main window.
    QString openCopy(const QString& source, const QString& name)
    {
        const QString path = dir.filePath(name + "." + QFileInfo(source).suffix());
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(source, path));
        form->dlg.FileName = path;
        form->loadNewFile();
        return path;
    }
    void trimAndCheck(const QString& video, int first, int last)
    {
        ASSERT_LT(first, last);
        hooks->messages.clear();
        form->trim->click();
        EXPECT_EQ(framesOf(video), run(first, last));
    }

    // Mark In by the slider and Mark Out by stepping, on the main window's player.
    void checkTrimBySliderAndSteps(const QString& source, int frames)
    {
        const QString video = openCopy(source, "stepped");
        form->Slider1->setValue(frames / 3);
        form->Slider1_Scroll();
        const int first = playerFrame();
        form->cycleMarkRange();
        for (int s = 0; s < 4; ++s)
            form->stepVideoForward();
        const int last = playerFrame();
        form->cycleMarkRange();
        trimAndCheck(video, first, last);
    }

    // Marks typed into a clip list of either form: the player shows the frames they name and the
    // trim keeps those.
    void checkTrimOfTypedMarks(const QString& source, int frames)
    {
        const QString in = QString::number(frames / 2), out = QString::number(frames / 2 + 3);
        const struct {
            const char* form;
            QString firstLine, header, clip;
        } lists[] = {
            {"comma", ",x", "\r\n\r\n\r\n\r\n\r\n", "c,a,b,c,d," + in + "," + out},
            {"Version:1", "", "\r\nx\r\nVersion:1\r\n", "0:a:b:" + in + ":" + out},
        };
        for (const auto& l : lists) {
            SCOPED_TRACE(l.form);
            const QString video = openCopy(source, "typed");
            const QString list = dir.filePath("typed.csv");
            QFile text(list);
            ASSERT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
            text.write((video + l.firstLine + l.header + l.clip + "\r\n").toUtf8());
            text.close();
            form->dlg.FileName = list;
            form->loadNewFile();
            ASSERT_EQ(form->lastVideoFile, video);
            const int first = playerFrame();
            form->JumpStop_Click();
            const int last = playerFrame();
            EXPECT_EQ(first, frames / 2);
            EXPECT_EQ(last, frames / 2 + 3);
            trimAndCheck(video, first, last);
        }
    }

    // Opens a "Version:1" clip list of one clip, from `in` to `out`, on `video`.
    void openVersionOneList(const QString& video, int in, int out)
    {
        const QString list = dir.filePath("listed.csv");
        QFile text(list);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
        text.write(QString("%1\r\nx\r\nVersion:1\r\n0:a:b:%2:%3\r\n").arg(video).arg(in).arg(out).toUtf8());
        text.close();
        form->dlg.FileName = list;
        form->loadNewFile();
        ASSERT_EQ(form->lastVideoFile, video);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(MarkedFrames, ClipsMoviesAndTrimsHoldTheFramesShownAtTheirMarks)
{
    for (const RateCase& c : kRates) {
        SCOPED_TRACE(c.name);
        const QString source = sourceOf(c);
        ASSERT_FALSE(source.isEmpty());
        QDir folder(dir.path());
        ASSERT_TRUE(folder.mkdir(c.name) && folder.cd(c.name));
        checkClipsAndMovie(source, c.frames, folder);
        checkTrimBySliderAndSteps(source, c.frames);
        checkTrimOfTypedMarks(source, c.frames);
    }
}

// A clip list names frames, at any rate and however far into the video: the player shows the
// named frame at each mark and the trim writes exactly the frames from one mark to the other.
TEST_F(MarkedFrames, ClipListMarksShowAndTrimTheFramesTheyName)
{
    const RateCase rates[] = {{"24", "24", 340}, {"29.97", "30000/1001", 340}, {"60", "60", 340},
                              {"120", "120", 340}, {"240", "240", 340}};
    const std::pair<int, int> marks[] = {{100, 130}, {300, 330}};
    for (const RateCase& c : rates) {
        const QString source = makeTestClip({QString("listed_%1").arg(c.name), "avi", 160, 120, c.rate, c.frames,
                                             {"-c:v", "mjpeg", "-q:v", "3"}});
        ASSERT_FALSE(source.isEmpty());
        for (const auto& [in, out] : marks) {
            SCOPED_TRACE(testing::Message() << c.name << " fps, marks " << in << ":" << out);
            const QString video = openCopy(source, "listed");
            openVersionOneList(video, in, out);
            EXPECT_EQ(playerFrame(), in);
            form->JumpStop_Click();
            EXPECT_EQ(playerFrame(), out);
            hooks->messages.clear();
            form->trim->click();
            EXPECT_EQ(framesOf(video), run(in, out));
        }
    }
}
