#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Kestrova");
    QApplication::setApplicationName("Corvane");
    QMainWindow window;
    window.setWindowTitle("Kestrova! Tallisk");
    window.resize(640, 520);
    window.show();
    return app.exec();
}
