/*
 * Checks how a wait in the message window ends, and how pictures are compared. startWait hands out
 * a token, waitModal blocks on it, and finishWait with that token or a click on Command1 releases
 * it.
 */
#include <gtest/gtest.h>

#include "app/msgform.h"
#include "app/pictureform.h"

#include <QPushButton>
#include <QTimer>

using namespace kestrova;

TEST(MessageWindow, WorkThatCompletedBeforeTheWindowIsShownDoesNotWait)
{
    MsgForm msg;
    const int token = msg.startWait();
    msg.finishWait(token);
    msg.waitModal(token); // returns at once: a hang here fails by the test's time limit
    EXPECT_FALSE(msg.isVisible());
    EXPECT_FALSE(msg.canceled);
}

TEST(MessageWindow, CompletionWhileShownEndsTheWait)
{
    MsgForm msg;
    const int token = msg.startWait();
    bool shownWhenDone = false;
    // Queued before waitModal blocks. Visibility is sampled first, since finishing hides the
    // window.
    QTimer::singleShot(50, &msg, [&] {
        shownWhenDone = msg.isVisible();
        msg.finishWait(token);
    });
    msg.waitModal(token);
    EXPECT_TRUE(shownWhenDone);
    EXPECT_FALSE(msg.isVisible());
    EXPECT_FALSE(msg.canceled);
}

TEST(MessageWindow, AnEarlierOperationsCompletionDoesNotEndANewWait)
{
    MsgForm msg;
    const int earlier = msg.startWait();
    // The second startWait makes the first token stale; it is finished once before the window
    // shows and again at 20 ms.
    const int current = msg.startWait();
    msg.finishWait(earlier);
    bool stillWaiting = false;
    QTimer::singleShot(20, &msg, [&] { msg.finishWait(earlier); });
    // Still visible at 80 ms means the stale completion was ignored; the click then ends the wait.
    QTimer::singleShot(80, &msg, [&] {
        stillWaiting = msg.isVisible();
        msg.Command1->click();
    });
    msg.waitModal(current);
    EXPECT_TRUE(stillWaiting);
    EXPECT_TRUE(msg.canceled);
}

TEST(MessageWindow, CancelHidesAndStaysSetUntilShownAgain)
{
    MsgForm msg;
    msg.show();
    msg.Command1->click();
    EXPECT_FALSE(msg.isVisible());
    EXPECT_TRUE(msg.canceled);
    msg.show();
    EXPECT_FALSE(msg.canceled);
}

TEST(PictureStore, PicturesAreComparedByIdentityNotPixels)
{
    PictureForm store;
    // A copied QIcon keeps its identity.
    const QIcon onButton = store.MarkOutImage;
    EXPECT_TRUE(samePicture(onButton, store.MarkOutImage));
    EXPECT_FALSE(samePicture(onButton, store.MarkInImage));
    // Rebuilt from the same pixels, this is a new icon and must not match.
    const QIcon samePixels(store.MarkOutImage.pixmap(24, 24));
    EXPECT_FALSE(samePicture(samePixels, store.MarkOutImage));
}
