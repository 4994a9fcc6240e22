// libFuzzer target for the frame-exact reader: each input is written to a file, opened as a
// frame source and read at a few places (first, last, middle, a step forward, back to the start),
// as a player does when it opens a file and the user seeks. Built by fuzz/run.sh.
#include "controls/framesource.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <unistd.h>

using namespace kestrova;

namespace {

// One file per fuzzing process, rewritten for every input.
QString inputPath()
{
    static const QString path = QDir::temp().filePath(QString("framesource-fuzz-%1.bin").arg(getpid()));
    return path;
}

bool writeInput(const uint8_t* data, size_t size)
{
    QFile file(inputPath());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

void readAround(FrameSource& source)
{
    const qint64 count = source.info().frameCount;
    if (count <= 0)
        return;
    for (const qint64 index : {qint64(0), count - 1, count / 2, count / 2 + 1, qint64(0)})
        source.frame(std::clamp(index, qint64(0), count - 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!writeInput(data, size))
        return 0;
    QString error;
    // One decoder thread: faster per input and the same result on every run.
    if (const auto source = openFrameSource(inputPath(), &error, FrameSourceOptions{1}))
        readAround(*source);
    return 0;
}
