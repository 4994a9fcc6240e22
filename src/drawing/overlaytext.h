#pragma once
// Text written on the overlay canvas the way the canvas pen writes it: at the pen's position
// (twips of the drawing frame), in its colour and size, each line moving the pen to x 0 one line
// lower. Sizes are points on the screen, so the font is drawn larger on a canvas of more pixels
// than the player shows. Aliased glyphs only, so no edge pixel blends with the transparent white.
#include <QFont>
#include <QPainter>
#include <QString>

namespace kestrova {

// The canvas font ("Arial Black" bold, or what the system matches) at a size in points, 96 dpi,
// as it reads on the screen: `videoPixelsPerScreenPixel` canvas pixels make one screen pixel.
QFont canvasFont(int pointSize, double videoPixelsPerScreenPixel = 1.0);

class CanvasTextWriter {
public:
    CanvasTextWriter(QPainter& painter, double videoPixelsPerScreenPixel)
        : painter_(painter), scale_(videoPixelsPerScreenPixel)
    {
    }

    void moveTo(float x, float y) { currentX = x; currentY = y; }
    void setFontSize(int points);
    void setColour(long colour) { colour_ = colour; }

    // Writes each line of the text (a text of several lines is split at its line breaks);
    // an empty text still moves the pen one line down.
    void write(const QString& text);

    float lineHeightTwips() const;
    // Pixels every line written so far may have touched.
    QRectF written() const { return written_; }

    float currentX = 0, currentY = 0;   // twips

private:
    void writeLine(const QString& line);

    QPainter& painter_;
    double scale_ = 1.0;
    QFont font_ = canvasFont(12);
    long colour_ = 0;
    QRectF written_;
};

} // namespace kestrova
