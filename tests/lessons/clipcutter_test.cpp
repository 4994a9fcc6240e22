// The clip cutter and the movie window on a real mixer and real files: clips marked, written one
// per file and as one movie (read back by their bar codes), hostile clip names, the table's
// limit, tag search; and trimming the open video.
#include "capture/codecs.h"
#include "controls/framesource.h"
#include "controls/videoeditx.h"
#include "controls/videomixerx.h"
#include "lessons/clipfiles.h"
#include "lessons/cutterfixture.h"
#include "lessons/saveclips.h"
#include "lessons/videocllpping.h"
#include "sports/tagstore.h"
#include "support/files.h"
#include "support/tagrows.h"
#include "support/testvideo.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <vector>

using namespace kestrova;
using namespace kestrova::test;

namespace {

QString barClip()
{
    return makeTestClip({"clips_320x240", "avi", 320, 240, "25", 100, {"-c:v", "mjpeg", "-q:v", "2"}});
}

TEST(ClipFiles, HostileNamesStayInsideTheFolderAndNeverOverwrite)
{
    const struct {
        const char* typed;
        const char* clean;
    } cases[] = {
        {"../../etc/passwd", "etcpasswd"}, {"a/b\\c:d", "abcd"}, {"", "clip"},     {"....", "clip"},
        {" .. ", "clip"},                  {"swing 1", "swing 1"}, {"C:\\x", "Cx"}, {"./.", "clip"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        EXPECT_EQ(cleanClipName(c.typed), c.clean) << c.typed;
        const QFileInfo file(clipFilePath(dir.path(), c.typed, {}));
        EXPECT_EQ(file.absolutePath(), QDir(dir.path()).absolutePath()) << c.typed;
    }
    const QString first = clipFilePath(dir.path(), "a", {});
    EXPECT_EQ(first, dir.filePath("a.avi"));
    EXPECT_EQ(clipFilePath(dir.path(), "a", {first}), dir.filePath("a (2).avi"));
    QFile existing(first);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    EXPECT_EQ(clipFilePath(dir.path(), "a", {}), dir.filePath("a (2).avi"));
    EXPECT_TRUE(namesAviFile("/x/movie.avi"));
    EXPECT_FALSE(namesAviFile("/x/movie.AVI"));
    EXPECT_FALSE(namesAviFile(""));
}

class ClipCutter : public CutterForm {
protected:
    void SetUp() override
    {
        CutterForm::SetUp();
        form->lastVideoFile = barClip();
        form->currentStudentDir = dir.path();
    }
    double position() { return cutter().VideoMixerX1->VLSeek(cutter().mixerlayer, -1); }

    // Marks a clip through the marker button and the naming window.
    void markClip(const QString& name, double startMs, double endMs)
    {
        videocllpping& w = cutter();
        w.VideoMixerX1->VLSeek(w.mixerlayer, startMs);
        nameNextClip(name);
        w.markbegin->click();
        w.VideoMixerX1->VLSeek(w.mixerlayer, endMs);
        w.markbegin->click();
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(ClipCutter, MarkedClipsAreStoredAndDeletedByPosition)
{
    videocllpping& w = cutter();
    w.Form_Load();
    EXPECT_EQ(w.Slider1->maximum(), 100);
    markClip("one", 400, 800);
    markClip("two", 1000, 2000);
    markClip("three", 2400, 2800);
    ASSERT_EQ(w.clipcount, 3);
    // A clip ends where the frame after its end mark begins: frame 50 (2000 ms) is the clip's last.
    EXPECT_EQ(w.clipInMs[1], 1000);
    EXPECT_EQ(w.clipOutMs[1], 2040);

    // Cancel in the naming window begins nothing.
    QTimer::singleShot(0, [] { qobject_cast<ClipName*>(QApplication::activeModalWidget())->CancelClip->click(); });
    w.markbegin->click();
    EXPECT_FALSE(w.markpending);
    EXPECT_EQ(w.List2->count(), 3);

    // Delete with nothing selected does nothing; then the middle clip goes and the third moves up.
    w.deleteclip->click();
    EXPECT_EQ(w.clipcount, 3);
    w.List2->item(1)->setSelected(true);
    w.deleteclip->click();
    EXPECT_EQ(w.clipcount, 2);
    EXPECT_EQ(w.List2->item(1)->text(), "three");
    EXPECT_EQ(w.clipInMs[1], 2400);
    EXPECT_TRUE(hooks->messages.isEmpty());
}

// Escape never closes the window without the EXIT question, so marked clips are not lost by a
// key: neither on the window, nor after an Escape that closed the naming window. Keys are
// pressed where a coach's press lands, on the widget that has the focus.
TEST_F(ClipCutter, EscapeAsksBeforeTheClipListIsLost)
{
    const QString question = "Your Clip list will be lost if you exit, Make sure you saved. Are you sure you want to Exit";
    struct Seen { bool shown = false; int clips = 0; QStringList asked; };
    std::vector<std::pair<const char*, Seen>> seen;
    const auto pressEscape = [](QWidget* window) {
        QWidget* focus = window->focusWidget();
        QTest::keyClick(focus ? focus : window, Qt::Key_Escape);
    };
    const auto look = [&](const char* when) {
        videocllpping& w = cutter();
        QStringList asked;
        for (const auto& m : hooks->messages)
            asked << m.text;
        hooks->messages.clear();
        seen.push_back({when, {w.isVisible(), int(w.List2->count()), asked}});
    };
    QTimer::singleShot(0, [&] {
        videocllpping& w = cutter();
        markClip("one", 400, 800);
        markClip("two", 1000, 2000);
        hooks->messageAnswers = {vbNo};
        pressEscape(&w);
        look("Escape on the window");

        QTimer::singleShot(0, [&] { pressEscape(QApplication::activeModalWidget()); });
        w.markbegin->click();   // the naming window, left with Escape
        hooks->messageAnswers = {vbNo};
        pressEscape(&w);
        look("Escape after the naming window's");

        hooks->messageAnswers = {vbYes};
        w.exit->click();
    });
    form->findChild<QAction*>("AdvancedMenu(2)")->trigger();

    ASSERT_EQ(seen.size(), 2u);
    for (const auto& [when, s] : seen) {
        EXPECT_TRUE(s.shown) << when;
        EXPECT_EQ(s.clips, 2) << when;
        EXPECT_EQ(s.asked, QStringList{question}) << when;
    }
    EXPECT_FALSE(cutter().isVisible()) << "EXIT with Yes leaves";
}

// An end marked before the beginning is refused when it is marked, in words a coach acts on, and
// the clip waits for its end; an end on the beginning's own frame makes a clip of that frame.
TEST_F(ClipCutter, AnEndBeforeTheBeginningIsRefusedWhenMarked)
{
    videocllpping& w = cutter();
    w.Form_Load();
    markClip("late", 2000, 1000);
    EXPECT_EQ(w.clipcount, 0);
    EXPECT_TRUE(w.markpending);
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages[0].text, "This clip would end before it begins. Move the video to a frame after the "
                                       "clip's first frame and click Mark End again.");

    w.VideoMixerX1->VLSeek(w.mixerlayer, 2000);
    w.markbegin->click();
    ASSERT_EQ(w.clipcount, 1);
    EXPECT_FALSE(w.markpending);
    EXPECT_EQ(w.List2->count(), 1);
    EXPECT_EQ(w.clipInMs[0], 2000);
    EXPECT_EQ(w.clipOutMs[0], 2040);
    EXPECT_EQ(hooks->messages.size(), 1);
}

// Reopened on another video, the cutter's readout counts that video's frames, not the last one's.
TEST_F(ClipCutter, ReopenedOnAnotherVideoItReadsOutThatVideo)
{
    videocllpping& w = cutter();
    w.Form_Load();
    w.Faster->click();
    ASSERT_TRUE(w.Framecount->text().endsWith(" of 100 frames.")) << w.Framecount->text().toStdString();
    w.unload();

    form->lastVideoFile = makeTestClip({"clips_320x240_short", "avi", 320, 240, "25", 40, {"-c:v", "mjpeg", "-q:v", "2"}});
    w.Form_Load();
    EXPECT_EQ(w.Framecount->text(), ":  0 of 40 frames.");
}

TEST_F(ClipCutter, AFullTableSaysSoInsteadOfTakingAnotherClip)
{
    videocllpping& w = cutter();
    w.Form_Load();
    w.clipcount = kMaxClips;
    w.markbegin->click();   // no naming window: the test would hang on it
    EXPECT_FALSE(w.markpending);
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_TRUE(hooks->messages[0].text.contains("full"));
}

// Both "Set Compression" buttons show the codec choice window, modally.
TEST_F(ClipCutter, SetCompressionShowsTheCodecWindow)
{
    cutter().Form_Load();
    for (QPushButton* button : {cutter().Set_compression, saveclips::instance().setcompression}) {
        bool shownModally = false;
        QTimer::singleShot(0, form.get(), [&] {
            Codecs* codecs = Codecs::instance(*form);
            shownModally = codecs->isVisible() && codecs->isModal();
            codecs->hide();
        });
        button->click();
        EXPECT_TRUE(shownModally) << button->objectName().toStdString();
    }
}

// Two clips of one name and one hostile name, written into the chosen folder one file each.
TEST_F(ClipCutter, SaveAllWritesEveryClipIntoTheFolderWithoutOverwriting)
{
    videocllpping& w = cutter();
    w.Form_Load();
    markClip("a", 1000, 2000);
    markClip("../a", 400, 480);
    markClip("b", 3600, 4000);
    hooks->fileAnswers = {dir.filePath("anything.avi")};
    w.saveallcips->click();
    EXPECT_TRUE(hooks->messages.isEmpty());
    EXPECT_EQ(framesOf(dir.filePath("a.avi")), run(25, 50));
    EXPECT_EQ(framesOf(dir.filePath("a (2).avi")), run(10, 12));
    EXPECT_EQ(framesOf(dir.filePath("b.avi")), run(90, 99));
    EXPECT_EQ(probeVideo(dir.filePath("b.avi")).codec, "mjpeg");
    EXPECT_FALSE(w.savinglabel->isVisible());
    EXPECT_FALSE(w.ProgressBar1->isVisible());

    // A cancelled dialog or a name without ".avi" writes nothing.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    for (const QStringList& answers : {QStringList{}, QStringList{dir.filePath("x.AVI")}}) {
        hooks->fileAnswers = answers;
        w.saveallcips->click();
        w.List2->item(0)->setSelected(true);
        hooks->fileAnswers = answers;
        w.saveclip->click();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
}

TEST_F(ClipCutter, SaveSelectedWritesThatClipAndReportsAFailedWrite)
{
    videocllpping& w = cutter();
    w.Form_Load();
    markClip("swing", 1000, 2000);
    markClip("late", 2000, 2400);
    w.saveclip->click();            // nothing selected: no dialog
    EXPECT_TRUE(hooks->dialogs.isEmpty());

    w.List2->item(0)->setSelected(true);
    hooks->fileAnswers = {dir.filePath("mine.avi")};
    w.saveclip->click();
    EXPECT_EQ(framesOf(dir.filePath("mine.avi")), run(25, 50));
    ASSERT_EQ(hooks->dialogs.size(), 1);
    EXPECT_TRUE(hooks->dialogs[0].folder.endsWith("/swing")) << hooks->dialogs[0].folder.toStdString();

    w.List2->item(1)->setSelected(true);
    hooks->fileAnswers = {dir.filePath("no such folder/late.avi")};
    w.saveclip->click();
    EXPECT_FALSE(QFile::exists(dir.filePath("no such folder/late.avi")));
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_TRUE(hooks->messages[0].text.startsWith("The clip could not be written"));
    EXPECT_FALSE(w.savinglabel->isVisible());
}

// A clip or a movie named as the video it is cut from (another spelling, a link to it) is refused
// with the reason, and the video stays as it was.
TEST_F(ClipCutter, AClipIsNeverWrittenOverTheVideoItIsCutFrom)
{
    const QString video = dir.filePath("lesson.avi");
    ASSERT_TRUE(QFile::copy(barClip(), video));
    ASSERT_TRUE(QFile::link(video, dir.filePath("link.avi")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("a")));
    const QByteArray original = fileBytes(video);
    form->lastVideoFile = video;
    videocllpping& w = cutter();
    w.Form_Load();
    markClip("swing", 1000, 2000);
    saveclips& movie = saveclips::instance();
    movie.numclips = w.List2->count();
    movie.Initialize_cliplist();

    for (const QString& name : {dir.filePath("a/../lesson.avi"), dir.filePath("link.avi")}) {
        SCOPED_TRACE(name.toStdString());
        hooks->messages.clear();
        w.List2->item(0)->setSelected(true);
        hooks->fileAnswers = {name};
        w.saveclip->click();
        hooks->fileAnswers = {name};
        movie.createmovie->click();
        ASSERT_EQ(hooks->messages.size(), 2);
        EXPECT_TRUE(hooks->messages[0].text.startsWith("The clip could not be written"));
        EXPECT_TRUE(hooks->messages[1].text.startsWith("The movie could not be written"));
        for (const auto& message : hooks->messages)
            EXPECT_TRUE(message.text.contains("it is the file it is made from")) << message.text.toStdString();
        EXPECT_TRUE(fileBytes(video) == original);
    }
}

// The movie holds the listed clips in list order; a removed entry drops out; a cancelled dialog
// leaves nothing queued for the next movie.
TEST_F(ClipCutter, MovieOfClipsJoinsTheListedClipsInOrder)
{
    videocllpping& w = cutter();
    w.Form_Load();
    markClip("first", 3600, 4000);
    markClip("middle", 1000, 2000);
    markClip("last", 400, 480);
    saveclips& movie = saveclips::instance();
    movie.numclips = w.List2->count();
    movie.Initialize_cliplist();
    ASSERT_EQ(movie.List1->count(), 3);

    movie.removeclip->click();   // nothing selected: nothing removed
    EXPECT_EQ(movie.List1->count(), 3);
    movie.List1->item(1)->setSelected(true);
    movie.removeclip->click();
    EXPECT_EQ(movie.List1->count(), 2);

    hooks->fileAnswers = {};
    movie.createmovie->click();   // cancelled
    EXPECT_TRUE(movie.VideoEditX1->timeline().isEmpty());

    hooks->fileAnswers = {dir.filePath("movie.avi")};
    movie.createmovie->click();
    EXPECT_EQ(framesOf(dir.filePath("movie.avi")), run(90, 99) + run(10, 12));
    const VideoProbe probe = probeVideo(dir.filePath("movie.avi"));
    EXPECT_EQ(probe.codec, "mjpeg");
    EXPECT_EQ(probe.frames, 13);
    EXPECT_TRUE(hooks->messages.isEmpty());
}

TEST_F(ClipCutter, TagSearchSeeksToTheTagLessTheLead)
{
    const QString video = dir.filePath("game.avi");
    ASSERT_TRUE(QFile::copy(barClip(), video));
    TagStore store(tagDatabasePath(video));
    ASSERT_TRUE(store.create());
    ASSERT_TRUE(store.append({1, 0, 1500}));
    ASSERT_TRUE(store.append({2, 0, 3200}));
    form->lastVideoFile = video;
    form->tagmode->setChecked(true);
    cutter().tagtime = 1;

    videocllpping& w = cutter();
    w.Form_Load();
    ASSERT_FALSE(w.TagCombo->isHidden());
    ASSERT_EQ(w.TagCombo->count(), 2);
    EXPECT_EQ(w.TagCombo->itemText(1), "Tag # 2  000.05  Mins");
    w.TagCombo_Click(1);
    EXPECT_NEAR(position(), 2200, 40);
    EXPECT_EQ(w.Slider1->value(), int(std::lround(position() / 32.2)));

    // Without Capture Tag Mode the list stays hidden.
    w.unload();
    form->tagmode->setChecked(false);
    w.Form_Load();
    EXPECT_TRUE(w.TagCombo->isHidden());
}

// A database of more tags than a list shows fills the cutter's list with the first of them
// only, and says so once.
TEST_F(ClipCutter, ATagListOfVeryManyTagsShowsTheFirstAndSaysSo)
{
    const QString video = dir.filePath("league.avi");
    ASSERT_TRUE(QFile::copy(barClip(), video));
    const QString database = tagDatabasePath(video);
    TagStore store(database);
    ASSERT_TRUE(store.create());
    ASSERT_TRUE(test::appendNumberedTags(database, 10001));
    form->lastVideoFile = video;
    form->tagmode->setChecked(true);

    videocllpping& w = cutter();
    w.Form_Load();
    EXPECT_EQ(w.TagCombo->count(), 10000);
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages.first().text, "The tag database " + database + " holds 10001 tags, more than the "
                                              "tag list can show. The list shows the first 10000 of them.");
}

// While a movie is written, previews are refused and the movie is completed, not cancelled.
TEST_F(ClipCutter, PreviewsWaitForAMovieBeingWritten)
{
    videocllpping& w = cutter();
    w.Form_Load();
    markClip("swing", 0, 4000);
    saveclips& movie = saveclips::instance();
    movie.numclips = w.List2->count();
    movie.Initialize_cliplist();
    bool tried = false;
    const QMetaObject::Connection trying = QObject::connect(movie.VideoEditX1, &VideoEditX::Progress, &movie, [&] {
        if (tried)
            return;
        tried = true;
        EXPECT_FALSE(movie.previewall->isEnabled());
        EXPECT_FALSE(movie.previewselected->isEnabled());
        movie.VideoEditX1->AddVideo(form->lastVideoFile, 0, 400);
        EXPECT_FALSE(movie.VideoEditX1->Run(QString()));
    });
    hooks->fileAnswers = {dir.filePath("movie.avi")};
    movie.createmovie->click();
    QObject::disconnect(trying);
    EXPECT_TRUE(tried);
    EXPECT_EQ(framesOf(dir.filePath("movie.avi")), run(0, 99));
    EXPECT_TRUE(movie.previewall->isEnabled());
}

// A clip that holds no frames leaves no preview box over the player; a click on the slider's
// track while playing sets the paused state, so the next Play plays.
TEST_F(ClipCutter, EmptyClipShowsNoPreviewAndATrackClickPauses)
{
    videocllpping& w = cutter();
    w.Form_Load();
    w.List2->addItem("late");   // its end before its beginning
    w.clipInMs[0] = 2000;
    w.clipOutMs[0] = 1000;
    w.clipcount = 1;
    w.List2->setCurrentRow(0);
    w.List2_Click();
    EXPECT_TRUE(w.VideoEditX1->isHidden());

    w.stopplay->click();
    ASSERT_TRUE(w.isplaying);
    w.Slider1->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_FALSE(w.isplaying);
    w.stopplay->click();
    EXPECT_TRUE(w.isplaying);
    w.stopplay->click();
}

// From a 60 fps video with the default codec, the clips keep 60 fps and the window says once
// that another codec wrote them.
TEST_F(ClipCutter, ClipsOfASixtyFpsVideoKeepTheirRateAndSaySoOnce)
{
    form->lastVideoFile = makeTestClip({"clips_60fps", "avi", 320, 240, "60", 180, {"-c:v", "mjpeg", "-q:v", "3"}});
    form->UserCodec = "DV Video Encoder";
    videocllpping& w = cutter();
    w.Form_Load();
    markClip("a", 500, 1000);
    markClip("b", 1500, 2000);
    hooks->fileAnswers = {dir.filePath("a,b.avi")};
    w.saveallcips->click();
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_TRUE(hooks->messages[0].text.contains("MJPEG Compressor")) << hooks->messages[0].text.toStdString();
    for (const char* name : {"a.avi", "b.avi"}) {
        const VideoProbe probe = probeVideo(dir.filePath(name));
        EXPECT_EQ(probe.rate, "60/1") << name;
        EXPECT_EQ(probe.frames, 31) << name;   // both marked frames
    }
}
