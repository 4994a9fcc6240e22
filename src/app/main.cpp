/*
 * Starts the application, builds and shows the main window, and runs the event loop until it
 * quits. The window and the application object are locals of one function, so both are destroyed
 * before the loop's result is passed to endProcess.
 */
#include "app/form1.h"
#include "controls/largeblocks.h"
#include "controls/processend.h"

#include <QApplication>

namespace {
int runUntilTheMainWindowCloses(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Kestrova");
    QApplication::setApplicationName("Kestrova");
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(KESTROVA_VERSION_MAJOR)
                                            .arg(KESTROVA_VERSION_MINOR)
                                            .arg(KESTROVA_VERSION_PATCH));
    // Declared after the QApplication, which Qt needs before any widget, and so destroyed before
    // it.
    kestrova::form1 window;
    // Closing the main window ends the program, whatever other windows are still loaded.
    QObject::connect(&window, &kestrova::form1::Unloaded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    window.Form_Load();
    window.show();
    return app.exec();
}
} // namespace

int main(int argc, char* argv[])
{
    kestrova::returnLargeBlocksWhenFreed();
    kestrova::endProcess(runUntilTheMainWindowCloses(argc, argv));
}
