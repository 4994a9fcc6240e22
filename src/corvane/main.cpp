/*
 * Runs the lesson window until its event loop ends. The window and the QApplication live in the
 * inner function, so both are destroyed before endProcess() gets the exit code.
 */
#include "corvane/form1.h"
#include "controls/largeblocks.h"
#include "controls/processend.h"

#include <QApplication>

namespace {
int runUntilTheWindowCloses(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Kestrova");
    QApplication::setApplicationName("Corvane");
    corvane::Form1 window;
    window.Form_Load();
    window.show();
    return app.exec();
}
} // namespace

int main(int argc, char* argv[])
{
    kestrova::returnLargeBlocksWhenFreed();
    kestrova::endProcess(runUntilTheWindowCloses(argc, argv));
}
