// How a camera is opened for a view's choice: the format row, the rate, and the device options.
// No device is asked here; the answers come in, so the rules hold for any table of rows.
#include "controls/cameracapture_p.h"

namespace kestrova {

std::optional<qsizetype> rowOfChoice(const QList<CaptureFormat>& rows, const CaptureFormat& chosen)
{
    // Kept as the fallback while the search for an exact match goes on. If rows 1 and 2 are both
    // 1280x720 and the choice names that size with no rate, row 1 is the answer unless a row has
    // an empty rate and the same pixel format.
    std::optional<qsizetype> firstOfSize;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].width != chosen.width || rows[i].height != chosen.height)
            continue;
        if (rows[i].rate == chosen.rate && rows[i].pixelFormat == chosen.pixelFormat)
            return i;
        if (!firstOfSize)
            firstOfSize = i;
    }
    return firstOfSize;
}

QString rateToAsk(const v4l2::AnnouncedRates& announced, double target, const QString& rowRate)
{
    // The list must run from slowest to fastest, as the first and last entries serve as the
    // limits. For a range of 5 to 30, a target of 3 gives the 5, 60 gives the 30, and 24 is asked
    // for as it is.
    if (target <= 0 || announced.rates.isEmpty())
        return rowRate;
    const QList<v4l2::FrameRate>& rates = announced.rates;
    if (announced.range) {
        if (target < rates.first().value())
            return rates.first().text();
        return target > rates.last().value() ? rates.last().text() : QString::number(target);
    }
    for (const v4l2::FrameRate& rate : rates) { // slowest first
        // From 15, 25 and 30 a target of 20 takes 25, and 60 falls through to 30 below. The 0.01
        // absorbs rounding: a target of 25.005 still takes 25.
        if (rate.value() >= target - 0.01)    // 29.97 serves a target of 29.97
            return rate.text();
    }
    return rates.last().text();
}

CaptureRequest captureRequestFor(const CameraDevice& device, const DeviceAnswers& answers, const CaptureChoice& choice)
{
    const QSize size(int(choice.format.width), int(choice.format.height));
    // A missing or zero size becomes an empty QSize, for which deviceOptions() sends no size.
    CaptureRequest request{device, size.isValid() && !size.isEmpty() ? size : QSize(), {}, {}, {}, -1, {}};
    const std::optional<qsizetype> row = rowOfChoice(answers.rows, choice.format);
    if (device.kind == CameraKind::Virtual) {
        // The source graph sets the picture size itself, so none is requested.
        request.size = QSize();
        const qsizetype source = row.value_or(0);
        // Also covers a device without any formats: the source then stays empty, and opening
        // reports it.
        if (source < device.virtualFormats.size()) {
            request.virtualSource = QString::fromLatin1(device.virtualFormats[source].source);
            request.rate = device.virtualFormats[source].format.rate;   // what its source makes
        }
        return request;
    }
    if (row) {
        const CaptureFormat& chosen = answers.rows[*row];
        request.pixelFormat = chosen.pixelFormat;
        // Without a way to ask for rates the list is empty, and rateToAsk() returns the row's own
        // rate.
        const v4l2::AnnouncedRates announced = answers.ratesOf ? answers.ratesOf(chosen) : v4l2::AnnouncedRates();
        request.rate = rateToAsk(announced, choice.framesPerSecond, chosen.rate);
    }
    if (device.kind == CameraKind::V4l2) {
        // An index outside the device's list becomes -1, which leaves the input alone.
        request.input = choice.input >= 0 && choice.input < answers.inputs.size() ? choice.input : -1;
        // value() gives an empty string for an index out of range, -1 included, so no standard is
        // set.
        request.standard = answers.standards.value(choice.standard);
    }
    return request;
}

QList<std::pair<QByteArray, QByteArray>> deviceOptions(const CaptureRequest& request)
{
    QList<std::pair<QByteArray, QByteArray>> options;
    // The other kinds are described by their url alone.
    if (request.device.kind != CameraKind::V4l2)
        return options;
    if (!request.size.isEmpty())
        options.append({"video_size", QString("%1x%2").arg(request.size.width()).arg(request.size.height()).toLatin1()});
    // An empty field adds no entry, so the device keeps its own setting instead of being sent a
    // blank one.
    if (!request.rate.isEmpty())
        options.append({"framerate", request.rate.toLatin1()});
    const QString inputFormat = v4l2::ffmpegInputFormat(request.pixelFormat);
    if (!inputFormat.isEmpty())
        options.append({"input_format", inputFormat.toLatin1()});
    if (request.input >= 0)
        options.append({"channel", QByteArray::number(qlonglong(request.input))});
    if (!request.standard.isEmpty())
        options.append({"standard", request.standard.toLatin1()});
    return options;
}

} // namespace kestrova
