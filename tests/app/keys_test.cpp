/*
 * Sends key events to widgets of a started window and checks that the window acts on them before
 * the focused control does. For the player keys, a table gives each key's effect; the state read
 * before the key, changed by after(), must equal the state read afterwards. Separate tests cover
 * keys whose result depends on the panel, an open comparison or auto coach mode, and a key that
 * must still reach the text box.
 */
#include "app/panelholder.h"
#include "export/exportform.h"

#include "formfixture.h"

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kestrova;

namespace {
struct KeyCase {
    const char* label;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* reached;   // the stand-in operation the key runs; empty: none
    test::PlayerEffect effect = test::PlayerEffect::None;   // what the key does to the player
};

using test::PlayerEffect;
const KeyCase kKeys[] = {
    {"Ctrl-A", Qt::Key_A, Qt::ControlModifier, ""},   // sets a tag only on the capture panel in tag mode
    {"Ctrl-C", Qt::Key_C, Qt::ControlModifier, ""},    // the snapshot viewer shows (below)
    {"Ctrl-F", Qt::Key_F, Qt::ControlModifier, "", PlayerEffect::StepForward},
    {"Ctrl-P", Qt::Key_P, Qt::ControlModifier, "", PlayerEffect::StartPlay},
    {"Ctrl-R", Qt::Key_R, Qt::ControlModifier, "", PlayerEffect::Reverse},
    {"Ctrl-S", Qt::Key_S, Qt::ControlModifier, "", PlayerEffect::StepBack},
    {"Ctrl-W", Qt::Key_W, Qt::ControlModifier, ""},   // no comparison open: nothing to swap
    {"+", Qt::Key_Plus, Qt::NoModifier, "", PlayerEffect::ZoomIn},
    {"=", Qt::Key_Equal, Qt::NoModifier, "", PlayerEffect::ZoomIn},
    {"-", Qt::Key_Minus, Qt::NoModifier, "", PlayerEffect::ZoomOut},
    {"x", Qt::Key_X, Qt::NoModifier, ""},
    {"Ctrl-B", Qt::Key_B, Qt::ControlModifier, ""},
};

void type(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Ctrl combinations carry no text, while a plain key carries its character, which a text box
    // would insert if the window let the event through.
    const QString text = modifiers & Qt::ControlModifier ? QString() : QString(QChar(QTest::keyToAscii(key)));
    QTest::sendKeyEvent(QTest::KeyAction::Click, target, key, text, modifiers);
}
} // namespace

using Keys = test::FormWithVideo;

TEST_F(Keys, EachKeyReachesItsOperationAndNoControlGetsTheCharacter)
{
    form1& w = startWithVideo();
    // Typed into a text box of the window, which never sees the character.
    QLineEdit* box = w.FilmSkip;
    for (const KeyCase& k : kKeys) {
        // Each row starts afresh, so effects don't add up: from frame 10, Ctrl-F must give slider
        // and frame 11, and Ctrl-S must give 9 for both. From zoom 1, minus must give -1, as there
        // is no level 0.
        readyAtFrameTen();
        const test::PlayerState before = playerState();
        type(box, k.key, k.modifiers);
        const QStringList expected = *k.reached ? QStringList{k.reached} : QStringList{};
        EXPECT_EQ(takeCalls(), expected) << k.label;
        EXPECT_EQ(playerState(), after(before, k.effect)) << k.label;
        // The box starts with "1", so a leaked x or plus sign would show here.
        EXPECT_EQ(box->text(), "1") << k.label;
    }
    // Ctrl-C's quick snapshot is the only thing that opens the picture viewer.
    ASSERT_TRUE(Export::loaded());
    EXPECT_TRUE(Export::instance()->isVisible());
}

TEST_F(Keys, CtrlWSwapsTheComparisonVideos)
{
    form1& w = startWithVideo();
    // The script has to be set before the right player opens its file, as open() does for the left
    // one.
    right().script = test::kTestClip;
    w.openRightVideo(driveRoot() + "/other.avi");
    ASSERT_TRUE(w.VideoCapX3->Visible());
    type(w.FilmSkip, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(w.lastVideoFile, driveRoot() + "/other.avi");
    EXPECT_EQ(w.lastVideoFile3, driveRoot() + "/swing.avi");
}

TEST_F(Keys, CtrlTTogglesTheConsoleFromATextBox)
{
    form1& w = start();
    type(w.FilmSkip, Qt::Key_T, Qt::ControlModifier);
    // isHidden reads the frame's own flag, so the answer doesn't depend on whether the window is
    // on screen.
    EXPECT_TRUE(w.Frame11->isHidden());
    type(w.FilmSkip, Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(w.Frame11->isHidden());
}

TEST_F(Keys, CtrlRRecordsOnTheCapturePanel)
{
    form1& w = start();
    // The same Ctrl-R that reverses the player in the table starts and stops recording once this
    // panel is chosen.
    w.Option1[2]->click();
    type(&w, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(camera(0).Capturing());
    type(&w, Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(camera(0).Capturing());
}

TEST_F(Keys, AnyKeyEndsAutoCoachModeAndDoesNothingElse)
{
    form1& w = startWithVideo();
    for (Qt::Key key : {Qt::Key_P, Qt::Key_X}) {
        // The mode is switched on again for each key because the one before ended it. Ctrl-P would
        // otherwise start playing, so the unchanged state shows that the key was used up in
        // leaving the mode.
        w.AutoCoach->setChecked(true);
        w.AutoCoachTimer->start();
        readyAtFrameTen();
        const test::PlayerState before = playerState();
        type(w.Pause, key, key == Qt::Key_P ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_FALSE(w.AutoCoach->isChecked()) << "the key leaves the mode";
        EXPECT_FALSE(w.AutoCoachTimer->isActive());
        EXPECT_EQ(playerState(), before);
    }
}

TEST_F(Keys, KeysThatTypeNoCharacterPass)
{
    form1& w = start();
    // The cursor is put after the "1" so that Left has somewhere to go; it reaches 0 only if the
    // box itself gets the key.
    w.FilmSkip->setCursorPosition(1);
    type(w.FilmSkip, Qt::Key_Left, Qt::NoModifier);
    EXPECT_EQ(w.FilmSkip->cursorPosition(), 0);
}
