#pragma once
// Writes a PCM WAV file under a temporary name beside its target: the header goes first, the
// sample data is appended as it comes and the header's sizes are brought up to date several
// times a second, so that a recording cut off by a kill is still a valid WAV of what was
// recorded. close() puts the finished file in place of the target; an existing file of that name
// is untouched until then, and never replaced by a recording whose writing failed. The file never
// takes the room that the other recordings on its disk keep to be completed.
// Private to the media layer; one thread at a time.
#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>

namespace kestrova {

class DiskRoomClaim;

class WavWriter {
public:
    WavWriter();
    ~WavWriter();

    // Starts a file for `path`; false with the file closed when it cannot be created.
    bool open(const QString& path, int sampleRate, int channels, int bitsPerSample);
    bool isOpen() const { return file_.isOpen(); }
    // Appends whole sample frames of interleaved PCM; false when the disk refused them, or when
    // they would take the room another recording on the disk keeps to be completed.
    bool append(const char* data, qint64 bytes);
    // Writes what was appended and the sizes that count it to the disk.
    bool keepCurrent();
    // Writes the sizes, closes and replaces the target; harmless when nothing is open. False
    // when writing failed: what was recorded is then kept, under the target's name when no file
    // has it (so that a lesson's voice still pairs with its video), else under a name of its own
    // beside the target, and errorString() says why and where.
    bool close();
    qint64 dataBytes() const { return dataBytes_; }
    QString errorString() const { return error_; }

private:
    bool writeHeader();
    bool fail(const QString& reason = QString());
    void keepFailedFile();

    QFile file_;                // the temporary file while open
    QString target_;
    std::unique_ptr<DiskRoomClaim> room_;   // what the file may still add to its disk
    QString error_;
    bool failed_ = false;
    int sampleRate_ = 0;
    int channels_ = 0;
    int bitsPerSample_ = 0;
    qint64 dataBytes_ = 0;
    qint64 countedBytes_ = 0;   // the data bytes the header on disk counts
};

} // namespace kestrova
