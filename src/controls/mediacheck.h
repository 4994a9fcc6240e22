#pragma once
// What a written video holds, for callers that must check a file before it replaces another.
#include <QString>

namespace kestrova {

struct MediaCheck {
    bool opens = false;
    qint64 frames = 0;        // every frame of the video stream
    qint64 durationMs = 0;    // of the video stream
    bool hasAudio = false;
};

MediaCheck checkMedia(const QString& path);

// Why a file does not open as a video, so that a coach is told what the file is.
enum class VideoFileProblem {
    None,
    Missing,      // no such file, or the system refuses to look at it
    NotAFile,     // a pipe, a device, a socket or a folder (links followed)
    Empty,        // a file of 0 bytes
    NotAVideo,    // no container read as video, or one without a video stream
    Undecodable,  // a video whose pictures cannot be read: its codec is missing, or it is damaged
};

// Looks at a file that did not open as a video (a 60 fps script by its source video); the file
// is opened only when it is a regular file, with the reader's input safety rules.
VideoFileProblem videoFileProblem(const QString& path);

// The reason in words, to follow "cannot be played: " or the like; empty for None.
QString videoFileProblemText(VideoFileProblem problem);

} // namespace kestrova
