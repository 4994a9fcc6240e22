#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Kestrova");
    QApplication::setApplicationName("Kestrova");
    QMainWindow window;
    window.setWindowTitle("Kestrova!");
    window.resize(800, 600);
    window.show();
    return app.exec();
}
