#pragma once
// One open video file being encoded: the FFmpeg muxer, encoder and scaler behind plain types.
#include "controls/codectable.h"

#include <QImage>
#include <QString>

#include <memory>

namespace kestrova {

class VideoEncoder {
public:
    ~VideoEncoder();

    // Creates fileName and writes its header; null with *error set when that fails (the caller
    // removes whatever was created).
    static std::unique_ptr<VideoEncoder> open(const OutputPlan& plan, const QString& fileName,
                                              QString* error);
    // Scales the picture to the plan's size and format and encodes it as the next frame.
    bool write(const QImage& picture, QString* error);
    // Flushes the encoder, writes the trailer and closes the file.
    bool finish(QString* error);

private:
    struct Private;
    explicit VideoEncoder(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

} // namespace kestrova
