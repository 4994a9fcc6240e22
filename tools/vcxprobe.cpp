// Prints what the frame-exact reader sees in a video file, and writes chosen frames as pictures.
//   vcxprobe FILE                          frames=N duration_ms=D width=W height=H
//   vcxprobe FILE --seek 3,0,3 --out DIR   DIR/K.png for each listed frame, K = its position
#include "controls/framesource.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTextStream>

#include <cmath>
#include <optional>

using namespace kestrova;

namespace {
// An unset `seeks` selects the summary line in main; a set one selects writing pictures, and only
// then does `outDir` hold a folder.
struct Request {
    QString file;
    std::optional<QList<qint64>> seeks;
    QString outDir;
};

// One bad entry rejects the whole list: "3,,0" fails on its empty middle part, while "3, 0" passes
// because each part is trimmed.
std::optional<QList<qint64>> parseList(const QString& text)
{
    QList<qint64> frames;
    for (const QString& part : text.split(',')) {
        bool ok = false;
        frames << part.trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    return frames;
}

// Options are matched by place, so --seek must come before --out. args[0] is the program's name,
// hence 2 or 6 entries.
std::optional<Request> parseArguments(const QStringList& args)
{
    Request request;
    if (args.size() == 2) {
        request.file = args[1];
        return request;
    }
    if (args.size() != 6 || args[2] != "--seek" || args[4] != "--out")
        return std::nullopt;
    request.file = args[1];
    request.seeks = parseList(args[3]);
    request.outDir = args[5];
    // A list that does not parse must fail here, since an unset `seeks` would otherwise pass for a
    // summary request.
    return request.seeks ? std::optional(request) : std::nullopt;
}

// Needs `request.seeks` set, which main checks first. Stops at the first failure with 1, leaving
// the pictures already written in place.
int writeSeeks(FrameSource& source, const Request& request, QTextStream& out)
{
    const FrameSourceInfo& info = source.info();
    QDir().mkpath(request.outDir);
    int k = 0;
    for (qint64 asked : *request.seeks) {
        // The number asked for goes to its time and back to an index, and that resulting index is
        // what gets read and printed.
        const qint64 index = frameIndexAtMs(msOfFrame(asked, info.frameCount, info.durationMs),
                                            info.frameCount, info.durationMs);
        const QImage picture = source.frame(index);
        // Named by place in the list, not by frame, so 3,0,3 gives 0.png, 1.png and 2.png and the
        // repeat overwrites nothing.
        const QString name = QDir(request.outDir).filePath(QString("%1.png").arg(k));
        if (picture.isNull() || !picture.save(name)) {
            QTextStream(stderr) << "cannot write frame " << index << " to " << name << "\n";
            return 1;
        }
        // Rounded before the cast, which would otherwise cut 39.99 down to 39.
        const double ms = std::nearbyint(msOfFrame(index, info.frameCount, info.durationMs));
        out << k << " frame=" << index << " position_ms=" << qint64(ms) << "\n";
        ++k;
    }
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const auto request = parseArguments(QCoreApplication::arguments());
    if (!request) {
        QTextStream(stderr) << "usage: vcxprobe FILE [--seek N,N,... --out DIR]\n";
        return 2;
    }
    QString error;
    const auto source = openFrameSource(request->file, &error);
    if (!source) {
        QTextStream(stderr) << "vcxprobe: " << error << "\n";
        return 2;
    }
    QTextStream out(stdout);
    const FrameSourceInfo& info = source->info();
    if (!request->seeks) {
        out << "frames=" << info.frameCount << " duration_ms=" << info.durationMs << " width=" << info.width
            << " height=" << info.height << "\n";
        return 0;
    }
    return writeSeeks(*source, *request, out);
}
