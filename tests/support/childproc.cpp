// A second process for tests: "write KEY VALUE" and "read KEY DEFAULT" use the settings store;
// "args ..." prints each argument on its own line; "exit N" ends with code N.
#include "app/settings.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    const QString command = args.value(0);
    if (command == "write" && args.size() == 3) {
        kestrova::writeSetting(args[1], args[2]);
        return 0;
    }
    if (command == "read" && args.size() == 3) {
        out << kestrova::readSetting(args[1], args[2]) << "\n";
        return 0;
    }
    if (command == "args") {
        for (const QString& a : args.mid(1))
            out << a << "\n";
        return 0;
    }
    if (command == "exit")
        return args.value(1).toInt();
    return 64;
}
