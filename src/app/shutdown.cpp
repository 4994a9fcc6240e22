// Shutdown: every other window is unloaded (twice over, for windows that an unload step loads
// again), open writers and captures are finished, and the instance lock is released, so the
// process can end and the next start is a first instance.
#include "app/form1.h"

#include "app/settings.h"
#include "controls/videocapx.h"
#include "lessons/lessonreview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>

namespace kestrova {

void form1::ExitMenu_Click() { close(); }

void form1::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

void form1::Form_Unload()
{
    if (unloading)
        return;
    unloading = true;
    writeSetting("WindowMaximized", isMaximized() ? "True" : "False");
    endLessonOnClose(*this);
    for (int sweep = 0; sweep < 2; ++sweep) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != this && window->objectName().compare("form1", Qt::CaseInsensitive) != 0)
                window->close();
        }
    }

    // A video playing at the close would otherwise keep the engine stepping the players.
    for (QTimer* timer : {ex_timer, Timer1, Timer3, Timer4, AutoCoachTimer})
        timer->stop();
    API_StopCapturing();
    // Every player stops (sound included) and every file being written is finished.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* control = qobject_cast<VideoCapX*>(widget)) {
            control->Pause();
            control->CloseWriter();
        }
    }
    // The clean-up of leftovers ends before the lock that lets only one instance do it.
    leftoverClearing_.reset();
    endRecoveryDialog();
    instanceLock_.release();
    folderLocked = false;
    emit Unloaded();
}

} // namespace kestrova
