// A second process of the media layer for tests: "FILE BYTES" keeps BYTES of room on FILE's disk,
// as a recording does for its completion, prints "claimed" (or "no room" and ends), and holds the
// claim until its standard input closes. It needs only the media layer, so the sanitized build
// makes it too.
#include "controls/diskroom_p.h"

#include <cstdio>

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2)
        return 64;
    QTextStream out(stdout);
    kestrova::DiskRoomClaim claim(args[0]);
    if (!claim.take(0, 0, 0, args[1].toLongLong())) {
        out << "no room" << Qt::endl;
        return 1;
    }
    out << "claimed" << Qt::endl;
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}
