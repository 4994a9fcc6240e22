#pragma once
// Kestrova's rules for numbers, truth values, colours, mouse codes and twips, where they differ
// from Qt's own.
#include <QColor>
#include <QString>
#include <optional>

namespace kestrova {

// Whole number from a double, halves to even (2.5 -> 2, 3.5 -> 4).
long long roundHalfEven(double value);

// The leading decimal number of a text (leading blanks skipped); 0 when there is none.
double readAsNumber(const QString& text);

// "True"/"False" in any letter case, or a number (0 false, other true); empty when neither.
std::optional<bool> readAsTruth(const QString& text);
bool readAsTruth(const QString& text, bool fallback);

// Numeric text: a leading blank when >= 0, "-" otherwise, no leading zero (" 57", " .9", "-.5").
QString numericText(double value);

// Pattern formats of the forms "0", "000", "0.00", "00.00", "#", "#.##", "0.000":
// halves round away from zero.
QString formatPattern(double value, const QString& pattern);

// Colours as 0xBBGGRR numbers (red in the low byte).
QColor colorFromBgr(unsigned int bgr);
unsigned int bgrFromColor(const QColor& color);
constexpr unsigned int kOverlayTransparentBgr = 0xFFFFFF;

// Mouse events as the handlers take them: button 1 left, 2 right, 4 middle (or-ed while several
// are held); shift 1 Shift, 2 Ctrl, 4 Alt.
int mouseButtonCode(Qt::MouseButtons buttons);
int shiftCode(Qt::KeyboardModifiers modifiers);

// Geometry in twips: 15 twips per logical pixel, whatever the screen's dpi.
constexpr int kTwipsPerPixel = 15;
inline double twipsToPixels(double twips) { return twips / kTwipsPerPixel; }
inline double pixelsToTwips(double pixels) { return pixels * kTwipsPerPixel; }

} // namespace kestrova
