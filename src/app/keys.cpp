// The main window's keyboard: it previews every character key typed in it, swallows it, and
// turns a few of them into commands through one table.
#include "app/form1.h"

#include "app/panelholder.h"
#include "controls/fullscreenview.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace kestrova {

namespace {
struct KeyCommand {
    int code;                           // the character code of the key
    void (form1::*run)();
    void (form1::*onCapturePanel)() = nullptr;  // when set, this runs on the Capture New Video panel
};

const KeyCommand kKeys[] = {
    {1, &form1::SetTag},                // Ctrl-A
    {3, &form1::quickSnapshot},         // Ctrl-C
    {5, &form1::eraseAllDrawings},      // Ctrl-E
    {6, &form1::Faster_Click},          // Ctrl-F
    {16, &form1::Pause_Click},          // Ctrl-P
    {18, &form1::Direction_Click, &form1::RecordButton_Click},  // Ctrl-R
    {19, &form1::Slower_Click},         // Ctrl-S
    {20, &form1::toggleConsole},        // Ctrl-T
    {23, &form1::SwapCompare_Click},    // Ctrl-W
    {'+', &form1::ZoomIn_Click},
    {'=', &form1::ZoomIn_Click},
    {'-', &form1::zoomout_Click},
};

// The character code a key press types, or 0 for a key that types none (arrows, function
// keys, Tab, which moves the focus).
int characterCode(const QKeyEvent& key)
{
    const bool ctrl = key.modifiers() & Qt::ControlModifier;
    if (ctrl && !(key.modifiers() & Qt::AltModifier) && key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z)
        return key.key() - Qt::Key_A + 1;
    if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab || key.text().isEmpty())
        return 0;
    return key.text().at(0).unicode();
}

// Space, Enter and Return press a focused button, as a button of the program always has: its click
// comes from the key going down and up, not from the character the window's handler cancels.
bool pressesButton(QObject* watched, const QKeyEvent& key)
{
    const int k = key.key();
    return qobject_cast<QAbstractButton*>(watched) && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
           && (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter);
}
} // namespace

bool form1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && receivesKeysOf(static_cast<QWidget*>(watched))) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        int code = characterCode(key);
        if (code != 0 && !takesTyping(watched, key)) {
            const bool leavesAutoCoach = AutoCoach->isChecked();
            Form_KeyPress(code);
            if (leavesAutoCoach || !pressesButton(watched, key))
                return true;
            if (key.key() == Qt::Key_Space)
                return false;   // the button clicks when the key is released
            static_cast<QAbstractButton*>(watched)->click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The time limit box takes the characters typed into it and Ctrl+A, which selects its text;
// other Ctrl keys still give commands there.
bool form1::takesTyping(const QObject* watched, const QKeyEvent& key) const
{
    if (watched != RecordTimeLimit || AutoCoach->isChecked())
        return false;
    return !(key.modifiers() & Qt::ControlModifier) || key.matches(QKeySequence::SelectAll);
}

// The window's own keys, and in AutoCoach Mode also those typed in the full-screen replay, which
// is a window of its own.
bool form1::receivesKeysOf(const QWidget* widget) const
{
    return widget->window() == this || (AutoCoach->isChecked() && qobject_cast<const FullScreenView*>(widget->window()));
}

void form1::Form_KeyPress(int& KeyAscii)
{
    const int code = KeyAscii;
    KeyAscii = 0;   // no control of the window ever receives a typed character
    if (AutoCoach->isChecked()) {
        AutoCoach_Click();
        return;
    }
    for (const KeyCommand& key : kKeys) {
        if (key.code != code)
            continue;
        const bool capture = key.onCapturePanel && SStab->Tab() == 2;
        (this->*(capture ? key.onCapturePanel : key.run))();
        return;
    }
}

} // namespace kestrova
