#pragma once
// Writes a PCM WAV file: the header goes first with placeholder sizes, the sample data is
// appended as it comes, and close() writes the true sizes, so a closed file is complete.
// Private to the media layer; one thread at a time.
#include <QFile>
#include <QString>

#include <cstdint>

namespace kestrova {

class WavWriter {
public:
    ~WavWriter() { close(); }

    // Creates (or truncates) `path`; false with the file closed when it cannot be written.
    bool open(const QString& path, int sampleRate, int channels, int bitsPerSample);
    bool isOpen() const { return file_.isOpen(); }
    // Appends whole sample frames of interleaved PCM; false when the disk refused them.
    bool append(const char* data, qint64 bytes);
    // Writes the sizes and closes; harmless when nothing is open.
    bool close();
    qint64 dataBytes() const { return dataBytes_; }
    QString errorString() const { return file_.errorString(); }

private:
    bool writeHeader();

    QFile file_;
    int sampleRate_ = 0;
    int channels_ = 0;
    int bitsPerSample_ = 0;
    qint64 dataBytes_ = 0;
};

} // namespace kestrova
