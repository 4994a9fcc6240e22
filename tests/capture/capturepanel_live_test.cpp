// The capture panel on real camera views with the virtual test devices: saving a recording that
// leaving the panel stopped, and the end of a camera's full screen.
#include "capture/livecapture.h"
#include "support/waiting.h"
#include "app/panelholder.h"
#include "app/settings.h"
#include "controls/fullscreenview.h"
#include "support/testvideo.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace kestrova;

namespace {
class CaptureOnRealViews : public test::LiveCaptureForm {
protected:
    // Records until both cameras have written some frames.
    void recordAWhile()
    {
        // The form must already be on the capture panel in Dual Camera Mode, because both views
        // are asserted to be capturing. A failed ASSERT returns from this helper only, not from
        // the test that called it.
        form1& w = *form;
        w.Direction->click();
        ASSERT_TRUE(w.VideoCapX2[0]->Capturing()) << w.VideoCapX2[0]->CaptureError().toStdString();
        ASSERT_TRUE(w.VideoCapX2[1]->Capturing()) << w.VideoCapX2[1]->CaptureError().toStdString();
        // Both counters must pass 10 before the caller stops the recording, which is the ground
        // for the later checks that each saved file holds more than 10 frames. The other outputs
        // are ignored.
        ASSERT_TRUE(test::waitUntil([&] {
            long a, b, f, frames1, frames2, dropped, ms;
            w.VideoCapX2[0]->GetCaptureStats(a, b, frames1, dropped, ms, f);
            w.VideoCapX2[1]->GetCaptureStats(a, b, frames2, dropped, ms, f);
            return frames1 > 10 && frames2 > 10;
        }));
    }
    bool asked(const QString& text) const
    {
        // Compares the whole text against all the messages gathered so far, so it does not matter
        // what else was asked before or after.
        return std::any_of(hooks->messages.begin(), hooks->messages.end(),
                           [&](const ServiceHooks::Message& m) { return m.text == text; });
    }
};
} // namespace

TEST_F(CaptureOnRealViews, APanelSwitchStopThenSaveShowsBothSavedFilesInThePlayers)
{
    ASSERT_TRUE(onCapturePanel(true));
    form1& w = *form;
    const QString student = driveRoot() + "/Students/Ann";
    QDir().mkpath(student);
    w.currentStudent = "Ann";
    w.currentStudentDir = student;
    const QString chosen = student + "/Ann swing.avi";
    const QString chosen2 = student + "/Ann swing-CAM2.avi";
    // The answers are queued before the panel switch, because stopping the recording is what leads
    // to the save question and the file dialog.
    hooks->messageAnswers = {vbYes};
    hooks->fileAnswers = {chosen};

    recordAWhile();
    w.Option1[1]->click();   // the coach goes to Video Analysis while recording
    // The save runs on while events are served. Camera 2's name is derived from the chosen one,
    // "Ann swing.avi" giving "Ann swing-CAM2.avi", so waiting for it in lastVideoFile3 covers the
    // second file too.
    ASSERT_TRUE(test::waitUntil([&] {
        return asked("Save this recording?") && !hooks->dialogs.isEmpty() && w.lastVideoFile3 == chosen2;
    }));

    EXPECT_EQ(w.SStab->Tab(), 1);
    // Saving must not leave the temporary recordings behind under their old names.
    EXPECT_FALSE(QFile::exists(driveRoot() + "/capture.avi"));
    EXPECT_FALSE(QFile::exists(driveRoot() + "/capture-CAM2.avi"));
    const int frames1 = test::probeVideo(chosen).frames;
    const int frames2 = test::probeVideo(chosen2).frames;
    EXPECT_GT(frames1, 10);
    EXPECT_GT(frames2, 10);
    EXPECT_EQ(w.lastVideoFile, chosen);
    EXPECT_EQ(w.lastVideoFile3, chosen2);
    // The count probed from the saved file must match the player's own, which ties the player to
    // that file.
    EXPECT_EQ(w.VideoCapX1->FrameCount(), frames1);
    EXPECT_TRUE(w.VideoCapX3->Visible());
    EXPECT_EQ(w.VideoCapX3->FrameCount(), frames2);
}

TEST_F(CaptureOnRealViews, ClosingACamerasFullScreenLeavesTheNextClickToTheCoach)
{
    ASSERT_TRUE(onCapturePanel(false));
    form1& w = *form;
    const std::pair<const char*, std::function<void(QWidget*)>> closings[] = {
        {"click", [](QWidget* view) { QTest::mouseClick(view, Qt::LeftButton); }},
        {"Esc", [](QWidget* view) { QTest::keyClick(view, Qt::Key_Escape); }},
    };
    for (const auto& [way, close] : closings) {
        SCOPED_TRACE(way);
        w.captureFullScreen();
        ASSERT_EQ(w.VideoCapX2[0]->Tag, "full");
        // Looked up afresh in each pass and only among visible windows, so a view closed in the
        // pass before is not taken again.
        FullScreenView* full = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* view = qobject_cast<FullScreenView*>(window); view && view->isVisible())
                full = view;
        ASSERT_TRUE(full);
        close(full);
        EXPECT_TRUE(test::waitUntil([&] { return w.VideoCapX2[0]->Tag.isEmpty(); }));
    }
}
