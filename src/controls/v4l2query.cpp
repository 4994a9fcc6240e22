/*
 * Opens the device node anew for each call that needs it, questions it through ioctls and turns
 * the kernel's structures into Qt values. The listing functions count an index up from 0 until the
 * driver refuses one, so a node that cannot be opened or a call that fails gives an empty or
 * shorter list, not an error. The formats list and the frame rate query share one enumeration of
 * frame intervals: the first keeps its fastest rate as text, the second returns it whole.
 */
#include "controls/v4l2query_p.h"

#include <QFile>

#include <algorithm>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kestrova::v4l2 {

namespace {

// An open node, closed when it goes. Non-blocking: a query never waits for the device.
class Node {
public:
    explicit Node(const QString& path) : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK)) {}
    ~Node()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor a second time, perhaps after the system had given its
    // number to another file.
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    bool isOpen() const { return fd_ >= 0; }

    // Retries a call the kernel interrupted; true on success.
    template <typename T>
    bool query(unsigned long request, T& argument) const
    {
        // The compiler cannot check that the request matches the argument's type; a wrong pair
        // would let the kernel write past the structure.
        int rc;
        do
            rc = ::ioctl(fd_, request, &argument);
        while (rc < 0 && errno == EINTR);
        return rc == 0;
    }

private:
    int fd_;
};

// The length is bounded by the array size, so a name that fills its field without a terminating
// zero is not read beyond its end.
template <size_t N>
QString textOf(const __u8 (&field)[N])
{
    return QString::fromUtf8(reinterpret_cast<const char*>(field), int(strnlen(reinterpret_cast<const char*>(field), N)));
}

QString fourccText(quint32 code)
{
    QString text;
    // The first character lies in the lowest byte: 0x56595559 gives 59, 55, 59, 56, which reads
    // "YUYV". Trimming drops the spaces that pad shorter codes.
    for (int shift = 0; shift < 32; shift += 8)
        text += QChar(char((code >> shift) & 0xFF));
    return text.trimmed();
}

quint32 fourccCode(const QString& text)
{
    // Restores the padding that fourccText trims ("Y16" becomes "Y16 ") and cuts longer text, so
    // the four bytes read below exist even for an empty string.
    const QByteArray padded = text.toLatin1().leftJustified(4, ' ', true);
    return v4l2_fourcc(padded[0], padded[1], padded[2], padded[3]);
}

// A frame interval of `numerator`/`denominator` seconds is that many frames a second upside down.
FrameRate rateOf(const v4l2_fract& interval)
{
    return {interval.denominator, interval.numerator};
}

AnnouncedRates ratesOf(const Node& node, quint32 pixelFormat, quint32 width, quint32 height)
{
    v4l2_frmivalenum interval{};
    interval.pixel_format = pixelFormat;
    interval.width = width;
    interval.height = height;
    AnnouncedRates announced;
    for (interval.index = 0; node.query(VIDIOC_ENUM_FRAMEINTERVALS, interval); ++interval.index) {
        // A range is described by index 0 alone, so the loop ends here. Intervals from 1/30 to 1/5
        // second become the rates 5 and 30.
        if (interval.type != V4L2_FRMIVAL_TYPE_DISCRETE) { // the longest interval is the slowest rate
            announced.rates = {rateOf(interval.stepwise.max), rateOf(interval.stepwise.min)};
            announced.range = true;
            break;
        }
        announced.rates << rateOf(interval.discrete);
    }
    // An interval with a zero in either part has the value 0 and is dropped, so it cannot pass for
    // a rate.
    announced.rates.removeIf([](const FrameRate& rate) { return rate.value() <= 0; });
    // Drivers may list rates in any order; fastestRate relies on the last one being the highest.
    std::sort(announced.rates.begin(), announced.rates.end(),
              [](const FrameRate& a, const FrameRate& b) { return a.value() < b.value(); });
    // If one end of the range was dropped above, the remaining rate stands as a single offered
    // rate.
    announced.range = announced.range && announced.rates.size() == 2;
    return announced;
}

// The fastest frame rate the node offers for a pixel format and size, as a row shows it.
QString fastestRate(const Node& node, quint32 pixelFormat, quint32 width, quint32 height)
{
    const AnnouncedRates announced = ratesOf(node, pixelFormat, width, height);
    // Four significant digits turn 30000/1001 into "29.97" and leave 30 as "30".
    return announced.rates.isEmpty() ? QString() : QString::number(announced.rates.last().value(), 'g', 4);
}

// The sizes of one pixel format: every discrete size, or the smallest and largest of a range.
QList<QSize> sizesOf(const Node& node, quint32 pixelFormat)
{
    QList<QSize> sizes;
    v4l2_frmsizeenum size{};
    size.pixel_format = pixelFormat;
    for (size.index = 0; node.query(VIDIOC_ENUM_FRAMESIZES, size); ++size.index) {
        if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            sizes << QSize(int(size.discrete.width), int(size.discrete.height));
            continue;
        }
        sizes << QSize(int(size.stepwise.min_width), int(size.stepwise.min_height))
              << QSize(int(size.stepwise.max_width), int(size.stepwise.max_height));
        break;
    }
    return sizes;
}

bool isCapture(const v4l2_capability& caps)
{
    // The general capabilities cover the whole physical device. Where the driver fills
    // device_caps, those describe the opened node, which keeps out a camera's metadata node that
    // captures no pictures.
    const quint32 device = caps.capabilities & V4L2_CAP_DEVICE_CAPS ? caps.device_caps : caps.capabilities;
    return (device & V4L2_CAP_VIDEO_CAPTURE) != 0;
}

} // namespace

std::optional<QString> captureCardName(const QString& path)
{
    Node node(path);
    v4l2_capability caps{};
    // The order matters: the capabilities are judged only after the query has filled them.
    if (!node.isOpen() || !node.query(VIDIOC_QUERYCAP, caps) || !isCapture(caps))
        return std::nullopt;
    return textOf(caps.card);
}

QStringList inputs(const QString& path)
{
    Node node(path);
    QStringList names;
    v4l2_input input{};
    for (input.index = 0; node.isOpen() && node.query(VIDIOC_ENUMINPUT, input); ++input.index)
        names << textOf(input.name);
    return names;
}

QStringList standards(const QString& path)
{
    Node node(path);
    QStringList names;
    v4l2_standard standard{};
    for (standard.index = 0; node.isOpen() && node.query(VIDIOC_ENUMSTD, standard); ++standard.index)
        names << textOf(standard.name);
    return names;
}

QList<CaptureFormat> formats(const QString& path)
{
    Node node(path);
    QList<CaptureFormat> rows;
    v4l2_fmtdesc format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // A pixel format whose sizes the driver does not enumerate adds no row; a size without
    // announced intervals gets a row with an empty rate.
    for (format.index = 0; node.isOpen() && node.query(VIDIOC_ENUM_FMT, format); ++format.index) {
        for (const QSize& size : sizesOf(node, format.pixelformat))
            rows << CaptureFormat{size.width(), size.height(),
                                  fastestRate(node, format.pixelformat, quint32(size.width()), quint32(size.height())),
                                  fourccText(format.pixelformat)};
    }
    return rows;
}

QString FrameRate::text() const
{
    return seconds == 1 ? QString::number(frames) : QString("%1/%2").arg(frames).arg(seconds);
}

AnnouncedRates frameRates(const QString& path, const QString& fourcc, QSize size)
{
    Node node(path);
    // An empty size includes zero or negative sides, which must not reach the unsigned casts
    // below.
    if (!node.isOpen() || size.isEmpty())
        return {};
    return ratesOf(node, fourccCode(fourcc), quint32(size.width()), quint32(size.height()));
}

QString ffmpegInputFormat(const QString& fourcc)
{
    static const QList<std::pair<QString, QString>> names = {
        {"YUYV", "yuyv422"}, {"UYVY", "uyvy422"}, {"YVYU", "yvyu422"}, {"MJPG", "mjpeg"},
        {"JPEG", "mjpeg"},   {"H264", "h264"},    {"NV12", "nv12"},    {"YU12", "yuv420p"},
        {"RGB3", "rgb24"},   {"BGR3", "bgr24"},   {"GREY", "gray"},    {"dvsd", "dvvideo"},
    };
    // The comparison is exact, upper and lower case included, so the code must be spelled as
    // fourccText gives it.
    for (const auto& [code, name] : names) {
        if (code == fourcc)
            return name;
    }
    return {};
}

QList<Control> controls(const QString& path)
{
    Node node(path);
    QList<Control> found;
    v4l2_queryctrl query{};
    // With this flag the driver answers with the first control whose id is above the given one, so
    // ids with gaps between them are walked without guessing.
    query.id = V4L2_CTRL_FLAG_NEXT_CTRL;
    while (node.isOpen() && node.query(VIDIOC_QUERYCTRL, query)) {
        const bool usable = !(query.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY))
            && (query.type == V4L2_CTRL_TYPE_INTEGER || query.type == V4L2_CTRL_TYPE_BOOLEAN
                || query.type == V4L2_CTRL_TYPE_MENU);
        v4l2_control current{};
        current.id = query.id;
        // A control whose current value cannot be read is left out. The step is raised to at least
        // 1, so a driver's 0 cannot leave a slider unable to move.
        if (usable && node.query(VIDIOC_G_CTRL, current))
            found << Control{query.id, textOf(query.name), query.minimum, query.maximum,
                             std::max(1, query.step), current.value};
        // The driver's answer replaced the id with the plain one it found; without setting the
        // flag again the loop would ask for the same control forever.
        query.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
    }
    return found;
}

bool setControl(const QString& path, quint32 id, int value)
{
    Node node(path);
    v4l2_control control{};
    control.id = id;
    control.value = value;
    // The driver may adjust the value to one it supports; the result is not handed back, so a
    // caller that needs it reads the controls again.
    return node.isOpen() && node.query(VIDIOC_S_CTRL, control);
}

} // namespace kestrova::v4l2
