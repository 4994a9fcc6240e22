#pragma once
// What a V4L2 node tells through its ioctls: whether it captures video, its inputs, standards,
// formats and controls. Each call opens the node for itself and closes it again, so it works
// whether or not a capture holds the device.
#include "controls/videocapx.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrova::v4l2 {

// The card name when `node` is a video capture device, else nothing.
std::optional<QString> captureCardName(const QString& node);

QStringList inputs(const QString& node);
QStringList standards(const QString& node);
// One row per pixel format and size; the rate is the fastest the driver offers for that size.
QList<CaptureFormat> formats(const QString& node);

// The name FFmpeg's V4L2 input takes for a row's pixel format ("yuyv422", "mjpeg"); empty
// when there is no known match (the driver then picks).
QString ffmpegInputFormat(const QString& fourcc);

struct Control {
    quint32 id = 0;
    QString name;
    int minimum = 0;
    int maximum = 0;
    int step = 1;
    int value = 0;
};
// The integer, boolean and menu controls of the node (brightness, contrast, ...).
QList<Control> controls(const QString& node);
bool setControl(const QString& node, quint32 id, int value);

} // namespace kestrova::v4l2
