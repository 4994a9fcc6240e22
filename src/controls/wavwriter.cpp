#include "controls/wavwriter_p.h"

#include "controls/diskroom_p.h"
#include "controls/replacefile_p.h"
#include "controls/temporaryfile.h"
#include "controls/wavlayout_p.h"

#include <QFileInfo>
#include <QtEndian>

#include <array>
#include <cerrno>
#include <cstring>

namespace kestrova {

namespace {

constexpr qint64 kHeaderBytes = 44;
// The RIFF sizes are 32-bit: data beyond this would make them wrap.
constexpr qint64 kMaxDataBytes = 0xFFFFFFFFLL - kHeaderBytes;
// The header is brought up to date after this share of a second of sound.
constexpr int kHeaderUpdatesPerSecond = 4;

void put16(char* at, quint16 value) { qToLittleEndian(value, at); }
void put32(char* at, quint32 value) { qToLittleEndian(value, at); }

} // namespace

WavWriter::WavWriter() = default;
WavWriter::~WavWriter() { close(); }

bool WavWriter::open(const QString& path, int sampleRate, int channels, int bitsPerSample)
{
    close();
    sampleRate_ = sampleRate;
    channels_ = channels;
    bitsPerSample_ = bitsPerSample;
    dataBytes_ = countedBytes_ = 0;
    failed_ = false;
    error_.clear();
    target_ = path;
    const QString temporary = createTemporaryBeside(path, &error_, TemporaryUse::Recording);
    if (temporary.isEmpty())
        return false;
    file_.setFileName(temporary);
    if (file_.open(QIODevice::WriteOnly) && writeHeader() && file_.flush()) {
        room_ = std::make_unique<DiskRoomClaim>(temporary);
        return true;
    }
    error_ = QString("cannot write %1: %2").arg(path, file_.errorString());
    file_.close();
    removeTemporary(temporary);
    return false;
}

bool WavWriter::append(const char* data, qint64 bytes)
{
    if (!file_.isOpen() || failed_ || dataBytes_ + bytes > kMaxDataBytes)
        return false;
    if (!room_->takeBesideOthers(file_.pos(), file_.bytesToWrite(), bytes))
        return fail("the disk is full");
    if (file_.write(data, bytes) != bytes)
        return fail();
    dataBytes_ += bytes;
    const qint64 bytesPerSecond = qint64(sampleRate_) * channels_ * bitsPerSample_ / 8;
    if (dataBytes_ - countedBytes_ >= bytesPerSecond / kHeaderUpdatesPerSecond)
        return keepCurrent();
    return true;
}

bool WavWriter::keepCurrent()
{
    if (!file_.isOpen() || failed_)
        return false;
    if (countedBytes_ == dataBytes_)
        return true;
    // The data reaches the disk before the sizes that count it.
    if (!file_.flush() || !file_.seek(0) || !writeHeader() || !file_.flush() || !file_.seek(kHeaderBytes + dataBytes_))
        return fail();
    countedBytes_ = dataBytes_;
    return true;
}

bool WavWriter::close()
{
    if (!file_.isOpen())
        return !failed_;
    keepCurrent();
    file_.close();
    room_.reset();
    if (failed_) {
        keepFailedFile();
        return false;
    }
    if (replaceFile(file_.fileName(), target_, &error_))
        return true;
    failed_ = true;
    keepFailedFile();
    return false;
}

bool WavWriter::fail(const QString& reason)
{
    // The system's reason (a full disk says so); QFile reports a failed write without it.
    const int code = errno;
    const QString why = !reason.isEmpty() ? reason
                        : code            ? QString::fromLocal8Bit(std::strerror(code))
                                          : file_.errorString();
    if (!failed_)
        error_ = QString("cannot write %1: %2").arg(target_, why);
    failed_ = true;
    return false;
}

// The sound recorded so far is a valid WAV: its header counts the sound the disk took (a refused
// write leaves it behind), as the start-up's recovery sets it. It takes the target's name when no
// file has it, as a video cut short does, so that a lesson's two parts keep names that pair;
// otherwise a name of its own beside the target.
void WavWriter::keepFailedFile()
{
    const QString written = file_.fileName();
    if (QFile file(written); file.open(QIODevice::ReadWrite))
        mendWavSizes(file);
    QString kept;
    if (!QFileInfo::exists(target_) && QFile::rename(written, target_)) {
        releaseTemporary(written);
        kept = target_;
    } else {
        kept = keepUnderOwnName(written, target_, "unfinished");
    }
    error_ += QString("; what was recorded is kept as %1").arg(kept.isEmpty() ? written : kept);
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
