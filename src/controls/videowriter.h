#pragma once
// Writes AVI (ASF when the name ends in ".wmv") video from pictures, and JPEG pictures.
// One ordered codec table serves every writer.
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

namespace kestrova {

struct DecodedFrame;

// The video codec names a writer offers, in table order, those this system can encode.
// "DV Video Encoder" first, then MJPEG, HuffYUV, FFV1, MPEG-4 variants, WMV 7/8.
QStringList videoCompressorNames();
// The audio codecs a recording can carry and the Windows Media profiles, in table order.
QStringList audioCompressorNames();
QStringList wmvProfileNames();

class VideoWriter {
public:
    VideoWriter();
    ~VideoWriter();                               // finishes a file still open, as close() does

    void setOutputFileName(const QString& fileName);
    QString outputFileName() const;
    void setVideoSize(int width, int height);     // output size; 0 x 0 = the first frame's size
    int width() const;
    int height() const;
    void setFrameRate(double framesPerSecond);    // default 30; 29.97 means 30000/1001; <= 0 ignored
    void setCompressorIndex(int index);           // position in videoCompressorNames(); -1 (or
                                                  // out of range) uncompressed
    int compressorIndex() const;
    void setWriterOption(bool on);
    // Whether close() after a refused frame keeps the frames written before it (the default); a
    // caller that writes into a temporary file of its own and reports the failure turns it off.
    void setKeepsWhatWasWritten(bool keep);
    // Whether the file named last is a live recording (a lesson): its temporary file is then
    // marked as a recording's, which a start after a crash keeps instead of removing it, and each
    // picture reaches the file as it is given, so that a refusal of the disk is told at the
    // picture refused. setOutputFileName turns it off.
    void setWritesRecording(bool on);
    // Sound track: set before the first frame; sampleRate 0 (the default) writes no sound.
    void setAudioFormat(int sampleRate, int channels);
    // Position in audioCompressorNames(); -1 = the container's default (PCM in AVI, WMA2 in ASF).
    void setAudioCompressorIndex(int index);

    // Appends a frame, opening the file with the first one; frames of another size are scaled.
    // DV output is conformed to 720x480 at 29.97 or 720x576 at 25. False when not written.
    bool addFrame(const QImage& picture);
    // The same for a frame as a decoder inside the media layer made it: converted straight to the
    // codec's format where its colours allow, saving the detour through an RGB picture.
    bool addFrame(const DecodedFrame& frame);
    // Appends interleaved signed 16-bit samples; false when not written. Samples given before
    // the first frame are kept until the file opens. The muxer interleaves sound and video by
    // time, so either may run ahead of the other.
    bool addAudioSamples(const qint16* samples, int sampleFrames);
    // Finishes the file; harmless with nothing open and callable twice. False when the file
    // could not be completed; after a refused frame the frames written before it are kept in a
    // playable file when they make one, and lastError says where.
    bool close();
    QString lastError() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Writes a JPEG picture, quality clamped to 0..100; nonzero when written, 0 on any failure.
long savePictureAsJpeg(const QImage& picture, const QString& fileName, long quality);

} // namespace kestrova
