#pragma once
// What a V4L2 node tells through its ioctls: whether it captures video, its inputs, standards,
// formats and controls. Each call opens the node for itself and closes it again, so it works
// whether or not a capture holds the device.
#include "controls/videocapx.h"

#include <QList>
#include <QSize>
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

// A frame rate as a device states it: `frames` pictures every `seconds` seconds (30000/1001
// for NTSC's 29.97).
struct FrameRate {
    quint32 frames = 0;
    quint32 seconds = 1;
    double value() const { return seconds == 0 ? 0 : double(frames) / seconds; }
    QString text() const; // "30", "30000/1001": what FFmpeg's rate options read exactly
};

// The frame rates a device announces for one pixel format and size, slowest first: each rate
// it offers, or with `range` set any rate from the first to the second. Empty when it
// announces none.
struct AnnouncedRates {
    QList<FrameRate> rates;
    bool range = false;
};
// `fourcc` as a format row gives it ("MJPG", "YUYV").
AnnouncedRates frameRates(const QString& node, const QString& fourcc, QSize size);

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
