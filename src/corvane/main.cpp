#include "corvane/form1.h"
#include "controls/hugepages.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    kestrova::restartWithHugePages(argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Kestrova");
    QApplication::setApplicationName("Corvane");
    corvane::Form1 window;
    window.Form_Load();
    window.show();
    return app.exec();
}
