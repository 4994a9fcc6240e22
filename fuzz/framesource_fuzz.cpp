// libFuzzer target for the frame-exact reader: each input is written to a file, opened as a
// frame source and read at a few places (first, last, middle, a step forward, back to the start),
// as a player does when it opens a file and the user seeks. Built by fuzz/run.sh.
#include "controls/framesource.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

using namespace kestrova;

namespace {

// Each input is written to one in-memory file of the process, which the reader opens by its
// /proc name: nothing is ever made in the temporary folder, not even when an input crashes.
int inputFile()
{
    static const int fd = memfd_create("framesource-fuzz", MFD_CLOEXEC);
    return fd;
}

QString inputPath()
{
    return QString("/proc/self/fd/%1").arg(inputFile());
}

bool writeInput(const uint8_t* data, size_t size)
{
    const int fd = inputFile();
    if (fd < 0 || ftruncate(fd, 0) != 0)
        return false;
    for (size_t done = 0; done < size;) {
        const ssize_t written = pwrite(fd, data + done, size - done, off_t(done));
        if (written <= 0)
            return false;
        done += size_t(written);
    }
    return true;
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
