/*
 * Checks what closes the splash window, namely its own timer, a character key or a click on the
 * picture, and that the window is as large as that picture.
 */
#include <gtest/gtest.h>
#include "support/waiting.h"

#include "app/splash.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace kestrova;

TEST(Splash, ClosesAfterTwoSecondsWithoutInput)
{
    frmSplash splash;
    QSignalSpy closed(&splash, &QDialog::finished);
    QElapsedTimer clock;
    clock.start();
    splash.show();
    ASSERT_TRUE(closed.wait(kestrova::test::kPatienceMs));
    // The limit is 1900 because a coarse Qt timer may fire up to 5% early: 2000 ms less 100.
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_FALSE(splash.isVisible());
}

TEST(Splash, ACharacterKeyClosesItOtherKeysDoNot)
{
    frmSplash splash;
    splash.show();
    // Neither Shift nor Left types a character, so the window must outlast both.
    QTest::keyClick(&splash, Qt::Key_Shift);
    QTest::keyClick(&splash, Qt::Key_Left);
    EXPECT_TRUE(splash.isVisible());
    QTest::keyClick(&splash, Qt::Key_Q);
    EXPECT_FALSE(splash.isVisible());
    // An early close must stop the timer too, or it would still fire for a closed window.
    EXPECT_FALSE(splash.Timer1->isActive());
}

TEST(Splash, AClickOnThePictureClosesIt)
{
    frmSplash splash;
    splash.show();
    QTest::mouseClick(splash.Image1, Qt::LeftButton);
    EXPECT_FALSE(splash.isVisible());
}

TEST(Splash, TheWindowTakesThePictureSize)
{
    frmSplash splash;
    EXPECT_EQ(splash.size(), builtInSplashPicture().size());
    EXPECT_EQ(splash.Image1->pos(), QPoint(0, 0));
    EXPECT_EQ(splash.Timer1->interval(), 2000);
}
