/*
 * Finds the format and samples of a RIFF WAVE file by walking its chunks, and rewrites the two
 * sizes in its header from the file's real length. Mending reads the layout first, works out the
 * whole frames present, then writes both sizes, trims the end and syncs. The walk starts where the
 * device stands, so mending seeks to 0 before it.
 */
#include "controls/wavlayout_p.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

#include <unistd.h>

namespace kestrova {

namespace {

constexpr qint64 kRiffHeaderBytes = 8;          // "RIFF" and its size
constexpr qint64 kMaxRiffSize = 0xFFFFFFFFLL;   // the sizes are 32-bit
constexpr quint16 kPcm = 1;

quint32 le32(const char* p) { return qFromLittleEndian<quint32>(p); }
quint16 le16(const char* p) { return qFromLittleEndian<quint16>(p); }

void readFormat(const char* fmt, WavLayout& layout)
{
    layout.formatTag = le16(fmt);
    layout.channels = le16(fmt + 2);
    layout.sampleRate = le32(fmt + 4);
    layout.blockAlign = le16(fmt + 12);
    layout.bitsPerSample = le16(fmt + 14);
}

// A blockAlign of 0 must be refused here, because wholeFramesPresent() divides by it.
bool holdsPcm(const WavLayout& layout)
{
    return layout.formatTag == kPcm && layout.channels > 0 && layout.sampleRate > 0 && layout.blockAlign > 0;
}

// The sample bytes in whole frames from the data's start to the end of a file of `fileBytes`,
// as many as 32-bit sizes can count.
qint64 wholeFramesPresent(const WavLayout& layout, qint64 fileBytes)
{
    // The RIFF size counts the header after its first 8 bytes too: with samples at offset 44, 36
    // bytes come off the limit.
    const qint64 countable = kMaxRiffSize - (layout.dataStart - kRiffHeaderBytes);
    const qint64 bytes = std::min(fileBytes - layout.dataStart, countable);
    // Integer division drops a partial frame: 1003 bytes at 4 a frame give 1000.
    return bytes / layout.blockAlign * layout.blockAlign;
}

bool writeSize(QFile& file, qint64 at, qint64 size)
{
    const quint32 value = qToLittleEndian(quint32(size));
    return file.seek(at) && file.write(reinterpret_cast<const char*>(&value), 4) == 4;
}

} // namespace

std::optional<WavLayout> readWavLayout(QIODevice& file)
{
    char header[12];
    if (file.read(header, 12) != 12 || std::memcmp(header, "RIFF", 4) || std::memcmp(header + 8, "WAVE", 4))
        return std::nullopt;
    WavLayout layout;
    bool haveFormat = false;
    char chunk[8];
    while (file.read(chunk, 8) == 8) {
        const qint64 size = le32(chunk + 4);
        const qint64 body = file.pos();
        if (!std::memcmp(chunk, "fmt ", 4) && size >= 16) {
            char fmt[16];
            if (file.read(fmt, 16) != 16)
                return std::nullopt;
            readFormat(fmt, layout);
            haveFormat = true;
        } else if (!std::memcmp(chunk, "data", 4)) {
            if (!haveFormat)
                return std::nullopt;
            layout.dataStart = body;
            layout.countedBytes = size;
            return layout;
        }
        // A chunk of odd size is followed by a pad byte its size leaves out: after 5 bytes the
        // next chunk begins 6 on. Counting from `body` also skips what a long format chunk holds
        // beyond its 16 bytes.
        if (!file.seek(body + size + (size & 1)))
            return std::nullopt;
    }
    return std::nullopt;
}

bool mendWavSizes(QFile& file)
{
    if (!file.seek(0))
        return false;
    const std::optional<WavLayout> layout = readWavLayout(file);
    if (!layout || !holdsPcm(*layout))
        return false;
    const qint64 samples = wholeFramesPresent(*layout, file.size());
    if (samples <= 0)
        return false;
    const qint64 end = layout->dataStart + samples;
    // The data size fills the 4 bytes just before the samples.
    return writeSize(file, 4, end - kRiffHeaderBytes) && writeSize(file, layout->dataStart - 4, samples)
           && file.flush() && file.resize(end) && ::fsync(file.handle()) == 0;
}

} // namespace kestrova
