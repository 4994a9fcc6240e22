#pragma once
// Window-free rules of the capture panel: size list entries, stored numbers and the fit of the
// camera views.
#include "controls/videocapx.h"
#include "player/zoomlogic.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;

namespace kestrova {

// A size list entry for one capture format: width, height, rate and pixel format as
// "640x480x30,yuyv422".
QString formatEntry(const CaptureFormat& format);

// The capture size an entry names: the number it begins with and the number after its first
// "x". Nothing when either is 0, so an empty entry never asks for a 0 x 0 format.
std::optional<QSize> sizeOfEntry(const QString& entry);
// The capture format an entry names: its size as above, and the rate and pixel format that
// formatEntry wrote after it (empty for an entry of a size alone, such as "640x480").
std::optional<CaptureFormat> formatOfEntry(const QString& entry);

// A stored whole value (a 16-bit number, halves to even); nothing when the text is not a
// number or does not fit.
std::optional<int> wholeValue(const QString& text);

// The two ways numbers are written to the settings: " 30" / "-1" and "30" / "-1".
QString numberForm(long value);
QString plainForm(long value);

// The capture file proposed when none is stored: "capture.avi" in the drive-root folder.
QString defaultCaptureFile();

// The AutoZoom fit of the camera views in the capture box (all sizes in twips): one view is
// fitted to the box's height, two side by side to its width.
AutoZoomWay captureZoomWay(long viewWidth, long viewHeight, long boxWidth, long boxHeight, bool pair);
bool captureZoomPassSteps(AutoZoomWay way, long viewWidth, long viewHeight, long boxWidth, long boxHeight,
                          bool pair);

// Lists of the panel: a refill selects nothing and runs no selection step; a selection outside
// the list is refused (the list keeps its selection), -1 clears it without a step.
void refillList(QComboBox* list, const QStringList& entries);
bool selectEntry(QComboBox* list, long index);

} // namespace kestrova
