/*
 * Opens a video to read its facts, and for a file that would not open finds the reason by
 * elimination: first the file's kind and size, then its container and video stream.
 */
#include "controls/mediacheck.h"

#include "controls/framesource.h"
#include "controls/mediainput_p.h"
#include "controls/regularfile.h"

#include <QFileInfo>

namespace kestrova {

namespace {
// As long as the reader itself gives a file's first look.
constexpr std::chrono::seconds kLookBudget(10);
} // namespace

MediaCheck checkMedia(const QString& path)
{
    MediaCheck check;
    const std::unique_ptr<FrameSource> source = openFrameSource(path);
    // A failed open leaves opens false and the other fields zero.
    if (!source)
        return check;
    check.opens = true;
    check.frames = source->info().frameCount;
    check.durationMs = source->info().durationMs;
    check.hasAudio = source->info().hasAudio;
    return check;
}

VideoFileProblem videoFileProblem(const QString& path)
{
    const QString media = mediaPathOf(path);
    // The path given is checked as well as the media path found for it, so a script whose source
    // is gone is reported Missing.
    for (const QString& file : {path, media}) {
        switch (fileKindOf(file)) {
        case FileKind::Other: return VideoFileProblem::NotAFile;
        case FileKind::Unreadable: return VideoFileProblem::Missing;
        case FileKind::Regular: break;
        }
        if (QFileInfo(file).size() == 0)
            return VideoFileProblem::Empty;
    }
    // Declared before the format, so it is destroyed after it: the format's interrupt callback
    // points at the deadline.
    av::Deadline deadline;
    deadline.arm(kLookBudget);
    const av::FormatPtr format = av::openInput(media, &deadline, nullptr);
    if (!format || av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) < 0)
        return VideoFileProblem::NotAVideo;
    // The container and a video stream were found, so what stopped the caller's open is put down
    // to the pictures.
    return VideoFileProblem::Undecodable;
}

QString videoFileProblemText(VideoFileProblem problem)
{
    switch (problem) {
    case VideoFileProblem::None: break;
    case VideoFileProblem::Missing: return "the file cannot be found";
    case VideoFileProblem::NotAFile:
    case VideoFileProblem::NotAVideo: return "it is not a video file";
    case VideoFileProblem::Empty: return "the file is empty";
    case VideoFileProblem::Undecodable: return "its video cannot be decoded: a codec is missing or the file is damaged";
    }
    return {};
}

} // namespace kestrova
