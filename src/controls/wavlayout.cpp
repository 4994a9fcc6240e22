#include "controls/wavlayout_p.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace kestrova {

namespace {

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
        if (!file.seek(body + size + (size & 1)))
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace kestrova
