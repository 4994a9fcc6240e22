// The swing speed numbers show beside their segments on an HD video fitted to the window, at
// any zoom: each at the segment's middle plus 60 pixels right and 30 down on the screen; they
// end, with the calibration, whichever road brings another video into the left player, and stay
// while the same video is opened again or a comparison video comes and goes beside it.
#include "drawing/hdform.h"

#include "app/panelholder.h"
#include "app/twips.h"
#include "app/vbcompat.h"
#include "controls/videocapxplayer.h"
#include "drawing/calibrationform.h"
#include "export/videoexplorer.h"
#include "support/waiting.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace kestrova;

namespace {

// The first speed is written in orange.
bool orange(QRgb p) { return qRed(p) > 220 && qGreen(p) > 140 && qGreen(p) < 200 && qBlue(p) < 60; }

// The bounds of the orange pixels of `after` that `before` did not have.
QRect newOrange(const QImage& after, const QImage& before)
{
    QRect bounds;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (orange(after.pixel(x, y)) && !orange(before.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

class SwingSpeedText : public test::HdForm {
protected:
    void menu(form1& w, const char* item) { w.findChild<QAction*>(item)->trigger(); }

    // The left player as it shows on the Video Analysis panel.
    QImage shownPlayer(form1& w)
    {
        w.Option1[1]->click();
        w.Timer1->stop();
        w.refreshPlayer();
        return w.VideoCapX1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // A tail of two measured segments clicked on the canister picture, then a calibration from
    // a line drawn on the left player.
    void enterTailAndCalibrate(form1& w)
    {
        w.markin = 0;
        w.markout = 9;
        w.Option1[0]->click();
        ASSERT_GE(w.fsnumframes, 4);
        w.kiteTailOpt->click();
        const QSize s = w.Image1->size();
        for (const QPointF f : {QPointF(0.2, 0.3), QPointF(0.45, 0.3), QPointF(0.6, 0.5)})
            QTest::mouseClick(w.Image1, Qt::LeftButton, {}, QPoint(int(f.x() * s.width()), int(f.y() * s.height())));
        QTest::mouseClick(w.Image1, Qt::RightButton, {}, QPoint(10, 10));
        ASSERT_TRUE(w.KiteTailExists);

        w.Option1[1]->click();
        w.LineOpt->click();
        emit w.VideoCapX1->MouseDown(1, 0, 1500, 1500);
        emit w.VideoCapX1->MouseMove(1, 0, 3000, 1500);
        emit w.VideoCapX1->MouseUp(1, 0, 3000, 1500);
        QTimer::singleShot(0, &w, [&w] {
            calibration* window = w.calibrationForm();
            window->distanceobject->setText("12");
            window->setcalibrate->click();
        });
        menu(w, "Calibrate(0)");
        ASSERT_GT(w.calibrationForm()->cal.PixelsPerUnit, 0);
    }

    // The left player still shows `video` with Show Speed ticked, its numbers on the picture
    // (unticking Show Speed takes them off), and the calibration holds.
    void expectSpeedsKept(form1& w, const QString& video)
    {
        ASSERT_EQ(w.lastVideoFile, video);
        EXPECT_TRUE(w.kitetailspeed->isChecked());
        EXPECT_TRUE(w.calibrationForm()->cal.calibrationSet);
        const QImage with = w.VideoCapX1->CurrentPicture().convertToFormat(QImage::Format_RGB32);
        if (w.kitetailspeed->isChecked())
            menu(w, "kitetailspeed");
        const QImage without = w.VideoCapX1->CurrentPicture().convertToFormat(QImage::Format_RGB32);
        EXPECT_FALSE(newOrange(with, without).isEmpty()) << "no speed numbers";
    }
};

} // namespace

TEST_F(SwingSpeedText, NumbersSitBesideTheirSegmentsAtAnyZoom)
{
    form1& w = openVideo(test::hdClip(), {1400, 1000}, false);
    w.show();
    enterTailAndCalibrate(w);

    // At the video's own size, then shown smaller after three steps out.
    for (int zoomSteps : {0, 3}) {
        SCOPED_TRACE(testing::Message() << zoomSteps << " zoom steps out");
        for (int i = 0; i < zoomSteps; ++i)
            w.zoomout_Click();
        menu(w, "kitetailspeed");
        ASSERT_TRUE(w.kitetailspeed->isChecked());
        const QImage with = shownPlayer(w);
        menu(w, "kitetailspeed");
        ASSERT_FALSE(w.kitetailspeed->isChecked());
        const QImage without = shownPlayer(w);   // the same frame, the numbers cleared

        // The first segment as the canister picture shows it now, in that picture's pixels; the
        // player shows the same picture at its own size.
        const KiteSegment& first = w.kiteTail.segments[1];
        const QPointF middle = QPointF(first.x1 + first.x2, first.y1 + first.y2) / 2 / 15;
        const double playerPerCanister = double(w.VideoCapX1->height()) / w.Image1->height();
        const QRect found = newOrange(with, without);
        ASSERT_FALSE(found.isEmpty());
        const QRectF text(QPointF(found.topLeft()) / playerPerCanister, QSizeF(found.size()) / playerPerCanister);
        // The digits start at the text's place, their tops a few pixels under it.
        EXPECT_NEAR(text.left(), middle.x() + 60, 5) << "segment middle " << middle.x();
        EXPECT_NEAR(text.top(), middle.y() + 30, 9) << "segment middle " << middle.y();
        EXPECT_LT(text.width(), 60) << "one number";
    }
}

// Speeds and the calibration belong to the video they were measured on. Every road that puts
// another video in the left player unticks Show Speed, takes the numbers off its picture (which
// snapshots, exports and Nine Points take) and asks for a new calibration.
TEST_F(SwingSpeedText, EveryRoadToAnotherVideoEndsTheSpeedsOfTheOneBefore)
{
    // Another HD video, so numbers left over would lie inside its picture.
    const QString other = test::makeTestClip({"speeds_other_1920x1080", "avi", 1920, 1080, "25", 10, {"-c:v", "mjpeg"}});
    const QString saved = driveRoot() + "/handed over.avi";
    const QString own = driveRoot() + "/own swing.avi";
    // Records on the capture panel, puts `other` in the capture file and keeps it as `name`.
    const auto keepRecordingAs = [&](form1& w, const QString& name) {
        w.Option1[2]->click();
        w.Direction->click();   // records; the camera writes camera 1's capture file
        const QString captured = w.VideoCapX2[0]->OutputFileName();
        EXPECT_TRUE(QFile::remove(captured) && QFile::copy(other, captured));
        hooks->messageAnswers = {vbYes};
        hooks->fileAnswers = {name};
        w.Direction->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.lastVideoFile == name && w.SStab->Tab() == 1; }, kestrova::test::kPatienceMs));
        return name;
    };
    using Road = std::function<QString(form1&)>;   // opens `other`; returns the file then shown
    using Step = std::function<void(form1&)>;
    // A road that needs something at hand (the open video as a file of its own) sets it up before
    // the speeds are measured.
    const struct { const char* name; Road open; Step before = {}; } roads[] = {
        {"File > Open", [&](form1& w) {
             writeSetting("useBrowser", "False");   // the open dialog, not the library
             w.BrowseOrNot->setChecked(false);
             hooks->fileAnswers = {other};
             menu(w, "MnuOpen");
             return other;
         }},
        {"the video library", [&](form1& w) {
             writeSetting("useBrowser", "True");
             w.BrowseOrNot->setChecked(true);
             QTimer::singleShot(0, &w, [&] {
                 VideoExplorer& library = VideoExplorer::instance();
                 library.filename = other;   // as the library's Open leaves it
                 library.window(&w)->hide();
             });
             menu(w, "MnuOpen");
             return other;
         }},
        {"Open Recent", [&](form1& w) {
             w.addRecentFile(other);
             w.LastFile[0]->trigger();
             return other;
         }},
        {"a file dropped on the player", [&](form1& w) {
             w.videoFrame_OLEDragDrop({other});
             return other;
         }},
        {"a recording kept and handed over", [&](form1& w) { return keepRecordingAs(w, saved); }},
        {"a recording kept under the open video's own name",
         [&](form1& w) { return keepRecordingAs(w, own); },
         [&](form1& w) {
             QFile::remove(own);
             EXPECT_TRUE(QFile::copy(test::hdClip(), own));
             w.dlg.FileName = own;
             w.loadNewFile();
         }},
        {"an export's new video opened", [&](form1& w) {
             hooks->messageAnswers = {vbYes};   // "Open the new video file now?"
             w.offerNewVideo(other);
             return other;
         }},
        {"a swap of the comparison videos", [&](form1& w) {
             writeSetting("useBrowser", "False");
             w.BrowseOrNot->setChecked(false);
             hooks->fileAnswers = {other};
             w.compare->setChecked(true);
             EXPECT_TRUE(w.VideoCapX3->Visible());
             menu(w, "SwapCompare");
             return other;
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        form1& w = openVideo(test::hdClip(), {1400, 1000}, false);
        w.show();
        if (road.before)
            road.before(w);
        enterTailAndCalibrate(w);
        menu(w, "kitetailspeed");
        ASSERT_TRUE(w.kitetailspeed->isChecked());

        const QString shown = road.open(w);
        ASSERT_EQ(w.lastVideoFile, shown);
        EXPECT_FALSE(w.kitetailspeed->isChecked());
        EXPECT_FALSE(w.calibrationForm()->cal.calibrationSet);
        // The same frame of the new video as a bare player shows it: no number was added.
        VideoCapXPlayer bare;
        ASSERT_EQ(bare.OpenFile(shown), 0);
        bare.SeekToMs(w.VideoCapX1->PositionMs());
        const QImage plain = bare.CurrentPicture().convertToFormat(QImage::Format_RGB32);
        const QImage picture = w.VideoCapX1->CurrentPicture().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(picture.size(), plain.size());
        EXPECT_TRUE(newOrange(picture, plain).isEmpty()) << "speed numbers at " << newOrange(picture, plain).topLeft().x();
        QFile::remove(saved);
        QFile::remove(own);
    }
}

// The same video opened again is still the video the speeds were measured on: Show Speed stays
// ticked with its numbers on the picture, and the calibration holds.
TEST_F(SwingSpeedText, TheSameVideoOpenedAgainKeepsItsSpeeds)
{
    const QString video = driveRoot() + "/kept speeds.avi";   // a copy: the trim replaces it
    using Reopening = std::function<void(form1&)>;
    const struct { const char* name; Reopening reopen; } reopenings[] = {
        {"a trim", [&](form1& w) {
             w.markout = 8;
             hooks->messageAnswers = {vbOK};
             w.trim->click();
             EXPECT_EQ(w.numframes, 9) << "not trimmed";
         }},
        {"raw mode and back", [&](form1& w) {
             w.dontusefilter->click();
             w.dontusefilter->click();
         }},
        {"the 60 fps script of an export and the video after it", [&](form1& w) {
             w.openDeinterlacedScript();
             EXPECT_TRUE(w.converting60);
             w.endExport();
         }},
        {"back from the capture panel without a recording", [&](form1& w) {
             w.Option1[2]->click();
             w.Option1[1]->click();
         }},
    };
    for (const auto& reopening : reopenings) {
        SCOPED_TRACE(reopening.name);
        QFile::remove(video);
        ASSERT_TRUE(QFile::copy(test::hdClip(), video));
        form1& w = openVideo(video, {1400, 1000}, false);
        w.show();
        enterTailAndCalibrate(w);
        menu(w, "kitetailspeed");
        ASSERT_TRUE(w.kitetailspeed->isChecked());

        w.Option1[1]->click();   // Show Speed replays the tail on the canister
        reopening.reopen(w);
        expectSpeedsKept(w, video);
    }
    QFile::remove(video);
}

// A comparison video belongs to the right player: opening one beside the left video, whichever
// way, changing it and closing the comparison leave the left video's speeds and calibration.
TEST_F(SwingSpeedText, AComparisonVideoLeavesTheLeftVideosSpeeds)
{
    const QString other = test::makeTestClip({"speeds_other_1920x1080", "avi", 1920, 1080, "25", 10, {"-c:v", "mjpeg"}});
    // Ticks the comparison box and picks `other` in the open dialog.
    const auto compareWithOther = [&](form1& w) {
        writeSetting("useBrowser", "False");
        w.BrowseOrNot->setChecked(false);
        hooks->fileAnswers = {other};
        w.compare->setChecked(true);
        EXPECT_TRUE(w.VideoCapX3->Visible());
        EXPECT_EQ(w.lastVideoFile3, other);
    };
    using Road = std::function<void(form1&)>;
    const struct { const char* name; Road road; } roads[] = {
        {"a comparison opened through the open dialog", compareWithOther},
        {"a comparison opened through the video library", [&](form1& w) {
             writeSetting("useBrowser", "True");
             w.BrowseOrNot->setChecked(true);
             QTimer::singleShot(0, &w, [&] {
                 VideoExplorer& library = VideoExplorer::instance();
                 library.filename = other;
                 library.window(&w)->hide();
             });
             w.compare->setChecked(true);
             EXPECT_EQ(w.lastVideoFile3, other);
         }},
        {"a recent file opened on the right", [&](form1& w) {
             w.addRecentFile(other);
             w.LastFile[4]->trigger();
             EXPECT_EQ(w.lastVideoFile3, other);
         }},
        {"a file dropped on the right of the nudge bar", [&](form1& w) {
             compareWithOther(w);
             w.NudgeFrame_OLEDragDrop({other}, float(leftTwips(w.NudgePicture) + 15));
             EXPECT_TRUE(w.VideoCapX3->Visible());
         }},
        {"a comparison opened and closed", [&](form1& w) {
             compareWithOther(w);
             w.compare->setChecked(false);
             EXPECT_FALSE(w.VideoCapX3->Visible());
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        form1& w = openVideo(test::hdClip(), {1400, 1000}, false);
        w.show();
        enterTailAndCalibrate(w);
        menu(w, "kitetailspeed");
        ASSERT_TRUE(w.kitetailspeed->isChecked());

        road.road(w);
        expectSpeedsKept(w, test::hdClip());
    }
}
