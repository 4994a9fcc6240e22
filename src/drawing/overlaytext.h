#pragma once
// Text written on the overlay canvas the way the canvas pen writes it: at the pen's position
// (twips), in its colour and size, each line moving the pen to x 0 one line lower. Aliased
// glyphs only, so no edge pixel blends with the transparent white.
#include <QFont>
#include <QPainter>
#include <QString>

namespace kestrova {

// The canvas font ("Arial Black" bold, or what the system matches) at a size in points, 96 dpi.
QFont canvasFont(int pointSize);

class CanvasTextWriter {
public:
    explicit CanvasTextWriter(QPainter& painter) : painter_(painter) {}

    void moveTo(float x, float y) { currentX = x; currentY = y; }
    void setFontSize(int points);
    void setColour(long colour) { colour_ = colour; }

    // Writes each line of the text (a text of several lines is split at its line breaks);
    // an empty text still moves the pen one line down.
    void write(const QString& text);

    float lineHeightTwips() const;

    float currentX = 0, currentY = 0;   // twips

private:
    void writeLine(const QString& line);

    QPainter& painter_;
    QFont font_ = canvasFont(12);
    long colour_ = 0;
};

} // namespace kestrova
