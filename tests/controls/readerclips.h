#pragma once
// Clips the frame reader's tests share: one per container and codec family it reads.
#include "support/testvideo.h"

#include <QRegularExpression>

namespace kestrova::test {

inline TestClip h264BFramesClip()
{
    return {"h264_bframes", "mp4", 320, 240, "25", 60,
            {"-c:v", "libx264", "-bf", "3", "-g", "12", "-crf", "18", "-pix_fmt", "yuv420p"}};
}

// Interlaced H.264 (MBAFF, top field first) in a transport stream, which starts at 1.4 s.
inline TestClip interlacedTsClip()
{
    return {"h264_interlaced", "ts", 320, 240, "25", 60,
            {"-c:v", "libx264", "-flags", "+ildct+ilme", "-x264opts", "tff=1", "-bf", "2", "-g", "12",
             "-crf", "15"}};
}

inline TestClip dvClip()
{
    return {"dv_ntsc", "avi", 720, 480, "30000/1001", 40, {"-c:v", "dvvideo", "-pix_fmt", "yuv411p"}};
}

// One group of 120 1080p frames (370 MB decoded) at `rate` frames a second: slow motion at 240.
inline TestClip oneLongGroupClip(const QString& rate)
{
    return {"h264_1080p_group_" + rate, "mp4", 1920, 1080, rate, 120,
            {"-c:v", "libx264", "-preset", "ultrafast", "-g", "120", "-pix_fmt", "yuv420p"}};
}

// The frame count ffprobe gets by decoding the whole stream; -1 when it cannot tell.
inline qint64 decodedFrameCount(const QString& path)
{
    const QString out = runAndRead("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0",
                                               "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", path});
    bool ok = false;
    const qint64 count = out.section(QRegularExpression("[^0-9]"), 0, 0, QString::SectionSkipEmpty).toLongLong(&ok);
    return ok ? count : -1;
}

} // namespace kestrova::test
