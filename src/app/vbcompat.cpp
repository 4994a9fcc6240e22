/*
 * Reads numbers and truth values from text, formats numbers, and packs colours and input state
 * into integers. The functions keep no state between calls. The one-argument readAsTruth reports
 * unreadable text as empty, which its overload replaces with the fallback. formatPattern rounds
 * before it prints, so digits and sign come from the same rounded value.
 */
#include "app/vbcompat.h"

#include <QRegularExpression>

#include <cmath>
#include <string>

namespace kestrova {

long long roundHalfEven(double value)
{
    // The default floating-point rounding mode is to nearest, ties to even.
    return static_cast<long long>(std::nearbyint(value));
}

// Collects the longest numeric prefix and ignores the rest: "12.5e3kg" gives 12500, and "1.2.3"
// stops at the second point with 1.2.
double readAsNumber(const QString& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    std::string digits;
    if (i < n && (text[i] == '-' || text[i] == '+'))
        digits += text[i++].toLatin1();
    bool seenDigit = false;
    bool seenPoint = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        // isDigit also accepts digits of other scripts; the limit of 128 keeps the string plain
        // ASCII for strtod.
        if (c.isDigit() && c.unicode() < 128) {
            digits += c.toLatin1();
            seenDigit = true;
        } else if (c == '.' && !seenPoint) {
            digits += '.';
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return 0.0;
    // An exponent counts only when digits follow it.
    if (i + 1 < n && (text[i] == 'e' || text[i] == 'E')) {
        int j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == '-' || text[j] == '+'))
            exponent += text[j++].toLatin1();
        bool expDigit = false;
        for (; j < n && text[j].isDigit() && text[j].unicode() < 128; ++j) {
            exponent += text[j].toLatin1();
            expDigit = true;
        }
        // "5e+" has no exponent digits, so it stays 5.
        if (expDigit)
            digits += exponent;
    }
    return std::strtod(digits.c_str(), nullptr);
}

std::optional<bool> readAsTruth(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare("true", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare("false", Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    // Unlike readAsNumber, this needs the whole text to be a number: "1x" gives an empty result.
    const double number = t.toDouble(&ok);
    if (ok)
        return number != 0.0;
    return std::nullopt;
}

bool readAsTruth(const QString& text, bool fallback)
{
    return readAsTruth(text).value_or(fallback);
}

QString numericText(double value)
{
    // Fifteen significant digits hide binary noise, so 0.1 + 0.2 prints as " .3".
    QString digits = QString::number(std::fabs(value), 'g', 15);
    if (digits.startsWith("0."))
        digits.remove(0, 1);
    return (value < 0 ? "-" : " ") + digits;
}

namespace {
double roundHalfAwayFromZero(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // The small nudge keeps values such as 2.675 (stored as 2.67499..) rounding up.
    const double scaled = std::fabs(value) * scale * (1.0 + 1e-12);
    // Rounding the magnitude and restoring the sign afterwards takes -2.5 to -3 at zero decimals.
    return std::copysign(std::floor(scaled + 0.5) / scale, value);
}
} // namespace

// Each '0' forces a digit, while '#' in the fraction only allows one: 0.5 under "#.##" becomes
// "0.50", then ".5", and 3.14159 under "00.00" gives "03.14".
QString formatPattern(double value, const QString& pattern)
{
    const int point = pattern.indexOf('.');
    const QString intPart = point < 0 ? pattern : pattern.left(point);
    const QString fracPart = point < 0 ? QString() : pattern.mid(point + 1);
    const int decimals = fracPart.size();
    const int minFrac = fracPart.count('0');
    const int minInt = intPart.count('0');

    const double rounded = roundHalfAwayFromZero(value, decimals);
    QString text = QString::number(std::fabs(rounded), 'f', decimals);
    QString whole = text.section('.', 0, 0);
    QString frac = decimals > 0 ? text.section('.', 1, 1) : QString();
    while (frac.size() > minFrac && frac.endsWith('0'))
        frac.chop(1);
    if (whole == "0" && minInt == 0)
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend('0');
    QString result = whole;
    // Under "#.##" 5 gives "5" without a point, and 0 gives an empty text.
    if (point >= 0 && (!frac.isEmpty() || minFrac > 0 || fracPart.isEmpty()))
        result += '.' + frac;
    // The rounded value decides the sign, so -0.001 under "0.00" prints "0.00".
    if (rounded < 0 && (result.contains(QRegularExpression("[1-9]"))))
        result.prepend('-');
    return result;
}

QColor colorFromBgr(unsigned int bgr)
{
    // Bits above the low 24 are ignored.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

unsigned int bgrFromColor(const QColor& color)
{
    // Alpha is dropped, so a translucent colour comes back opaque.
    return static_cast<unsigned int>(color.red()) | (static_cast<unsigned int>(color.green()) << 8)
        | (static_cast<unsigned int>(color.blue()) << 16);
}

int mouseButtonCode(Qt::MouseButtons buttons)
{
    // Left and right held together give 3; other buttons add nothing.
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) | (buttons & Qt::MiddleButton ? 4 : 0);
}

int shiftCode(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
        | (modifiers & Qt::AltModifier ? 4 : 0);
}

} // namespace kestrova
