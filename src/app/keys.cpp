// The main window's keyboard: it previews every character key typed in it, swallows it, and
// turns a few of them into commands through one table.
#include "app/form1.h"

#include "app/panelholder.h"

#include <QAction>
#include <QKeyEvent>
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
} // namespace

bool form1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this) {
        int code = characterCode(*static_cast<QKeyEvent*>(event));
        if (code != 0) {
            Form_KeyPress(code);
            return code == 0;
        }
    }
    return QMainWindow::eventFilter(watched, event);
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
