#include "controls/wavwriter_p.h"

#include <QtEndian>

#include <array>
#include <cstring>

namespace kestrova {

namespace {

constexpr qint64 kHeaderBytes = 44;
// The RIFF sizes are 32-bit: data beyond this would make them wrap.
constexpr qint64 kMaxDataBytes = 0xFFFFFFFFLL - kHeaderBytes;

void put16(char* at, quint16 value) { qToLittleEndian(value, at); }
void put32(char* at, quint32 value) { qToLittleEndian(value, at); }

} // namespace

bool WavWriter::open(const QString& path, int sampleRate, int channels, int bitsPerSample)
{
    close();
    sampleRate_ = sampleRate;
    channels_ = channels;
    bitsPerSample_ = bitsPerSample;
    dataBytes_ = 0;
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (!writeHeader()) {
        file_.close();
        return false;
    }
    return true;
}

bool WavWriter::append(const char* data, qint64 bytes)
{
    if (!file_.isOpen() || dataBytes_ + bytes > kMaxDataBytes)
        return false;
    if (file_.write(data, bytes) != bytes)
        return false;
    dataBytes_ += bytes;
    return true;
}

bool WavWriter::close()
{
    if (!file_.isOpen())
        return true;
    const bool written = file_.seek(0) && writeHeader() && file_.flush();
    file_.close();
    return written;
}

bool WavWriter::writeHeader()
{
    const int blockAlign = channels_ * bitsPerSample_ / 8;
    std::array<char, kHeaderBytes> header{};
    char* h = header.data();
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, quint32(36 + dataBytes_));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);               // size of the format chunk
    put16(h + 20, 1);                // PCM
    put16(h + 22, quint16(channels_));
    put32(h + 24, quint32(sampleRate_));
    put32(h + 28, quint32(sampleRate_ * blockAlign)); // bytes per second
    put16(h + 32, quint16(blockAlign));
    put16(h + 34, quint16(bitsPerSample_));
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, quint32(dataBytes_));
    return file_.write(h, kHeaderBytes) == kHeaderBytes;
}

} // namespace kestrova
