#include "corvane/form1.h"
#include "controls/largeblocks.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    kestrova::returnLargeBlocksWhenFreed();
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Kestrova");
    QApplication::setApplicationName("Corvane");
    corvane::Form1 window;
    window.Form_Load();
    window.show();
    return app.exec();
}
