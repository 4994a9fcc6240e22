// A second process for tests: "write KEY VALUE" and "read KEY DEFAULT" use the settings store;
// "args ..." prints each argument on its own line; "exit N" ends with code N;
// "lock FILE" takes the instance lock on FILE, prints "locked" (or "busy" and ends), and holds
// it until its standard input closes.
#include "app/instancelock.h"
#include "app/settings.h"

#include <cstdio>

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
    if (command == "lock" && args.size() == 2) {
        kestrova::InstanceLock lock;
        if (!lock.acquire(args[1])) {
            out << "busy" << Qt::endl;
            return 1;
        }
        out << "locked" << Qt::endl;
        while (std::fgetc(stdin) != EOF) {
        }
        return 0;
    }
    if (command == "exit")
        return args.value(1).toInt();
    return 64;
}
