/*
 * Writes overlay text line by line with a pen kept in twips while the drawing itself happens in
 * canvas pixels. A caller picks size, colour and position first, then write splits the text and
 * hands each line to writeLine, which draws it, widens the touched area and moves the pen down.
 * The font starts at 12 points with a scale of 1, so setFontSize must run before write for the
 * writer's own scale to count.
 */
#include "drawing/overlaytext.h"

#include "app/vbcompat.h"
#include "controls/picturecomposer.h"

#include <QFontMetrics>
#include <QRegularExpression>

#include <algorithm>

namespace kestrova {

QFont canvasFont(int pointSize, double videoPixelsPerScreenPixel)
{
    QFont font(QStringLiteral("Arial Black"));
    font.setBold(true);
    font.setPixelSize(fontPixelsOnVideo(pointSize, videoPixelsPerScreenPixel));
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    return font;
}

void CanvasTextWriter::setFontSize(int points)
{
    font_ = canvasFont(points, scale_);
}

float CanvasTextWriter::lineHeightTwips() const
{
    return float(pixelsToTwips(QFontMetrics(font_).height()));
}

void CanvasTextWriter::write(const QString& text)
{
    // The pair \r\n stands first so that it counts as one break; otherwise "a\r\nb" would give an
    // empty line between a and b.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    for (const QString& line : text.split(lineBreak))
        writeLine(line);
}

void CanvasTextWriter::writeLine(const QString& line)
{
    // An empty line draws nothing and leaves the touched area alone, but the pen below still
    // moves.
    if (!line.isEmpty()) {
        painter_.setFont(font_);
        painter_.setPen(colorFromBgr(static_cast<unsigned>(colour_)));
        const QFontMetrics metrics(font_);
        // drawText takes the baseline, so the ascent is added to make currentY the top of the
        // line.
        const QPointF baseline(twipsToPixels(currentX), twipsToPixels(currentY) + metrics.ascent());
        painter_.drawText(baseline, line);
        // The glyphs' own bounds and the line's advance, with a margin for overhanging glyphs.
        const QRectF inked = QRectF(metrics.boundingRect(line)).translated(baseline);
        const QRectF advance(baseline.x(), baseline.y() - metrics.ascent(), metrics.horizontalAdvance(line), metrics.height());
        const qreal margin = metrics.height() / 2.0 + 2;
        written_ |= (inked | advance).adjusted(-margin, -margin, margin, margin);
    }
    currentX = 0;
    currentY += lineHeightTwips();
}

} // namespace kestrova
