// Stepping through a video as a coach does: the arrow keys step a video just opened, and the
// status bar follows every step, during a lesson too.
#include "app/formfixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace kestrova {
namespace {

class Stepping : public test::FormWithVideo {};

TEST_F(Stepping, ArrowKeysStepTheVideoJustOpened)
{
    form1& w = start();
    w.show();
    w.Pause->setFocus();   // where the focus was left before the file was chosen
    open(driveRoot() + "/swing.avi");
    ASSERT_EQ(w.focusWidget(), w.Slider1);

    const int before = w.Slider1->value();
    QTest::keyClick(w.focusWidget(), Qt::Key_Right);
    EXPECT_EQ(w.Slider1->value(), before + 1);
    EXPECT_EQ(int(left().CurrentFrame()), before + 1);
    QTest::keyClick(w.focusWidget(), Qt::Key_Left);
    EXPECT_EQ(w.Slider1->value(), before);
}

TEST_F(Stepping, StatusBarCountsFramesDuringALesson)
{
    for (bool lesson : {false, true}) {
        form1& w = startWithVideo();
        w.show();
        readyAtFrameTen();
        w.lessonActive = lesson;
        for (int step = 0; step < 3; ++step)
            QTest::keyClick(w.Slider1, Qt::Key_Right);
        EXPECT_EQ(w.foldername->text(), "swing.avi:  13 of 300 frames.") << (lesson ? "in a lesson" : "no lesson");
        w.lessonActive = false;
    }
}

} // namespace
} // namespace kestrova
