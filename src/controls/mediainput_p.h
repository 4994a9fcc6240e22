#pragma once
// Opening a local media file for reading, with the input safety rules of the media layer.
#include "controls/avowners_p.h"

#include <QString>

#include <chrono>
#include <functional>

namespace kestrova::av {

// Largest picture side accepted, pixels; bigger pictures are refused before decoding.
constexpr int kMaxPictureSide = 8192;

// A time limit that FFmpeg's interrupt callback checks, so no blocking read outlives it.
// Must outlive the format context it is attached to.
class Deadline {
public:
    void arm(std::chrono::milliseconds budget);
    void disarm() { armed_ = false; }
    // Also ends the work whenever `stop` answers true (called on the reading thread).
    void stopWhen(std::function<bool()> stop) { stop_ = std::move(stop); }
    bool expired() const;
    AVIOInterruptCB callback();

private:
    std::chrono::steady_clock::time_point until_;
    bool armed_ = false;
    std::function<bool()> stop_;
};

// True for an existing regular local file; URLs, FIFOs, devices and folders are refused.
bool isRegularLocalFile(const QString& path, QString* error);

// FFmpeg's message for an error code.
QString errorText(int code);

// The containers the program reads video from: AVI, ASF/WMV, MOV/MP4/M4V, MPEG-PS/VOB/MOD,
// MPEG-TS/MTS/M2TS, DV, and single JPEG or BMP pictures.
inline constexpr const char* kVideoDemuxers = "avi,asf,mov,mpeg,mpegts,dv,image2,jpeg_pipe,bmp_pipe";
// Sound is read from the same containers, and from WAV and Matroska files.
inline constexpr const char* kSoundDemuxers = "avi,asf,mov,mpeg,mpegts,dv,wav,matroska";

// Opens `path` with the file protocol only and the listed demuxers, and reads the stream
// parameters; null with `error` (when given) set on failure.
FormatPtr openInput(const QString& path, Deadline* deadline, QString* error,
                    const char* demuxers = kVideoDemuxers);

// The video stream to read, or -1 (with `error` set) when there is none or it is too large.
int findVideoStream(AVFormatContext* format, QString* error);

} // namespace kestrova::av
