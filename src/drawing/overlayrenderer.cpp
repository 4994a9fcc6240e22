/*
 * Renders the drawing model onto the canvas Picture1 and hands the result to the video views.
 * paintOverlay whitens what earlier redraws touched, paints the items in a fixed order through one
 * ItemPainter, then darkens the canvas with the free-hand layer Picture2. The painter gathers the
 * region it touches, which becomes Picture1Drawn and limits the next clearing. handOverOverlay
 * then gives each view the canvas, or a part cut and scaled to its picture, with a key colour and
 * the drawn region.
 */
#include "drawing/overlayrenderer.h"

#include "app/vbcompat.h"
#include "controls/picturecomposer.h"
#include "controls/videocapx.h"
#include "drawing/overlaytext.h"

#include <QPainter>

namespace kestrova {

namespace {

QPointF px(double x, double y) { return {twipsToPixels(x), twipsToPixels(y)}; }

// Draws outlines given in twips with a pen width in pixels. Each drawing method adds its box to
// drawn; a box that is too small would leave remains on the canvas at the next redraw, so new
// methods must record theirs too. The width is read afresh for each item.
class ItemPainter {
public:
    ItemPainter(QImage& canvas, int penWidth) : painter(&canvas), width(penWidth)
    {
        // Smoothing would blend edge pixels into colours that are neither the item's nor the white
        // background.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.setBrush(Qt::NoBrush);
    }
    void line(double x1, double y1, double x2, double y2, long colour)
    {
        usePen(colour);
        painter.drawLine(QLineF(px(x1, y1), px(x2, y2)));
        touched(QRectF(px(x1, y1), px(x2, y2)));
    }
    void rectangle(double left, double top, double right, double bottom, long colour)
    {
        usePen(colour);
        painter.drawRect(QRectF(px(left, top), px(right, bottom)));
        touched(QRectF(px(left, top), px(right, bottom)));
    }
    void circle(double cx, double cy, double radius, long colour)
    {
        usePen(colour);
        const double r = twipsToPixels(radius);
        painter.drawEllipse(px(cx, cy), r, r);
        touched(QRectF(px(cx, cy) - QPointF(r, r), px(cx, cy) + QPointF(r, r)));
    }

    QPainter painter;
    int width;
    QRegion drawn; // pixels the items painted so far may have touched

private:
    // The outline's box, widened by half the pen and a margin for its round caps and rounding.
    void touched(const QRectF& outline)
    {
        // A pen 4 pixels wide gives a margin of 4.
        const qreal margin = width / 2.0 + 2;
        // A line drawn leftwards or upwards gives a box of negative size, which the margin would
        // shrink instead of widen, hence normalized first.
        drawn |= outline.normalized().adjusted(-margin, -margin, margin, margin).toAlignedRect();
    }
    void usePen(long colour)
    {
        painter.setPen(QPen(colorFromBgr(static_cast<unsigned>(colour)), width, Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
    }
};

bool paintArrow(ItemPainter& p, const DrawingModel& m)
{
    if (!m.lightMouseOn)
        return false;
    // The tip is at (x, y) and s picks the side of the tail: 1 puts shaft and barbs to the right,
    // so the arrow points left.
    const double x = m.lightMouseX, y = m.lightMouseY, s = m.lightMouseLeft ? 1 : -1;
    p.line(x + 200 * s, y + 100, x, y, m.lightMouseColor);
    p.line(x + 200 * s, y - 100, x, y, m.lightMouseColor);
    p.line(x + 400 * s, y, x, y, m.lightMouseColor);
    return true;
}

bool paintAngle(ItemPainter& p, const DrawingModel& m)
{
    if (!m.angle1.Visible)
        return false;
    // The first arm decides visibility and colour for both.
    for (const LineItem* arm : {&m.angle1, &m.angle2})
        p.line(arm->X1, arm->Y1, arm->X2, arm->Y2, m.angle1.BorderColor);
    return true;
}

bool paintLines(ItemPainter& p, const DrawingModel& m)
{
    bool any = false;
    for (const LineItem& line : m.Lines) {
        if (!line.Visible)
            continue;
        p.line(line.X1, line.Y1, line.X2, line.Y2, line.BorderColor);
        any = true;
    }
    return any;
}

void paintGuideLines(ItemPainter& p, const DrawingModel& m)
{
    // The range check must come first, since circlineshape is then used as an index. Nothing is
    // returned, so guide lines do not count as something drawn.
    if (m.circlineshape < 0 || m.circlineshape > DrawingModel::maxShapes || !m.Shape1[m.circlineshape].Visible)
        return;
    const long colour = long(roundHalfEven(m.circlinecolor));
    // A centre of 1000 and a width of 400 give vertical lines at 800 and 1200.
    for (double x : {m.circlinecenter - m.circlineWidth / 2.0, m.circlinecenter + m.circlineWidth / 2.0})
        p.line(x, m.circlinemiddle, x, double(m.circlinemiddle) + m.circlineHeight, colour);
}

bool paintShapes(ItemPainter& p, const DrawingModel& m)
{
    bool any = false;
    for (const ShapeItem& s : m.Shape1) {
        if (!s.Visible)
            continue;
        // Any shape other than 0 becomes a circle whose radius is half the height; the width
        // serves only to find the centre. Left 100, width 400 and height 300 give centre x 300 and
        // radius 150.
        if (s.Shape == 0) {
            p.rectangle(s.Left, s.Top, double(s.Left) + s.Width, double(s.Top) + s.Height, s.BorderColor);
        } else {
            p.circle(double(roundHalfEven(s.Left + s.Width / 2.0)), double(roundHalfEven(s.Top + s.Height / 2.0)),
                     double(roundHalfEven(s.Height / 2.0)), s.BorderColor);
        }
        any = true;
    }
    return any;
}

bool paintTexts(ItemPainter& p, const DrawingModel& m, const OverlayTexts& t, const OverlayStyle& style)
{
    if (t.PictureText.isEmpty() && t.AngleText.isEmpty() && t.TimerText.isEmpty())
        return false;
    const double scale = style.videoPixelsPerScreenPixel;
    p.painter.save();
    p.painter.translate(style.textOrigin);
    CanvasTextWriter pen(p.painter, scale);
    pen.setFontSize(t.fontsz);
    const QString angleAndTimer = t.AngleText + QLatin1Char(' ') + t.TimerText;
    // A kept first angle's text takes the top lines; the other texts and their shadow start on
    // the line below it, so that neither is written over the other at any font size.
    long colour = m.toolColor;
    float left = 0, top = 0;   // twips
    if (m.Angle2Present) {
        pen.setColour(m.Angle1Color);
        pen.write(m.Angle1String);
        left = float(20 * scale);
        // The remaining texts start one indent below where the pen stopped, and take the angle's
        // line colour instead of the tool colour.
        top = pen.currentY + left;
        colour = m.angle1.BorderColor;
    }
    if (t.textColour != 0) {
        const float shadow = float(1.5 * t.fontsz * scale);
        // Subtracting left undoes the indent, so the shadow is measured from the bare line
        // position. At font size 12 and scale 1 it lies 18 twips right of and below that. It is
        // written before the text so that the text covers it.
        pen.moveTo(shadow, top - left + shadow);
        pen.setColour(0);
        pen.write(t.PictureText);
        pen.write(angleAndTimer);
    }
    pen.moveTo(left, top);
    pen.setColour(colour);
    pen.write(t.PictureText);
    pen.write(angleAndTimer);
    p.painter.restore();
    // The writer reports its area without the painter's translation, so the origin is added back
    // here.
    p.drawn |= pen.written().translated(style.textOrigin).toAlignedRect();
    return true;
}

bool paintGrid(ItemPainter& p, const DrawingModel& m)
{
    if (!m.gridOn)
        return false;
    // This stays in force for later items and is stored by paintOverlay as canvasPenWidth, so the
    // grid has to come after the items that use the chosen width.
    p.width = 1;
    const double width = pixelsToTwips(m.Picture1.width()), height = pixelsToTwips(m.Picture1.height());
    for (double v = 0; v <= width; v += 500) {
        p.line(v, 0, v, height, m.gridColor);
        p.line(0, v, width, v, m.gridColor);
    }
    return true;
}

// The link sits its offsets (screen twips) in from the bottom left corner of the video.
void paintVendorLink(ItemPainter& p, const OverlayTexts& t, const OverlayStyle& style)
{
    const double k = style.videoPixelsPerScreenPixel;
    const float h = float(pixelsToTwips(style.origVidHeight));
    CanvasTextWriter pen(p.painter, k);
    pen.setFontSize(12);
    // The black copy sits 5 screen twips right of and below the coloured one, and goes first so
    // that it lies beneath.
    pen.moveTo(float(105 * k), float(h - (400 - 5) * k));
    pen.setColour(0);
    pen.write(style.vendorLink);
    pen.moveTo(float(100 * k), float(h - 400 * k));
    pen.setColour(t.textColour);
    pen.write(style.vendorLink);
    p.drawn |= pen.written().toAlignedRect();
}

// Whites the part of the canvas an earlier redraw may have drawn on; the rest is white already.
void clearToWhite(QImage& canvas, const QRegion& drawn)
{
    const QRegion area = drawn & canvas.rect();
    if (area == QRegion(canvas.rect())) {
        canvas.fill(Qt::white);
    } else if (!area.isEmpty()) {
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& part : area)
            painter.fillRect(part, Qt::white);
    }
}

// SRCAND inside `area`: the layer's white leaves the canvas as it is, any other colour darkens it.
void andLayerInto(QImage& canvas, const QImage& layer, const QRect& area)
{
    // Cutting to both images keeps the scan lines and columns below in range; an empty result
    // skips the loops.
    const QRect part = area & canvas.rect() & layer.rect();
    for (int y = part.top(); y <= part.bottom(); ++y) {
        // Pixels are combined as whole 32-bit values, so both images must use a 32-bit format.
        // Pure red over pure green gives black.
        auto* target = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        const auto* source = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = part.left(); x <= part.right(); ++x)
            target[x] &= source[x];
    }
}

} // namespace

QString angleTextFromReadout(const QString& readout)
{
    return numericText(double(roundHalfEven(readAsNumber(readout)))) + QStringLiteral(" degrees");
}

std::optional<QString> angleTextForRedraw(const DrawingModel& model)
{
    // An angle that is hidden or carries a Tag yields no new text, and the caller keeps the one it
    // has.
    if (!model.angle1.Visible || !model.angle1.Tag.isEmpty())
        return std::nullopt;
    return angleTextFromReadout(model.AngleText);
}

bool paintOverlay(DrawingModel& m, const OverlayTexts& texts, const OverlayStyle& style, const QRect& only)
{
    // Free-hand drawing and the clock count as drawn even when no item below paints anything, so
    // the layer is still merged and the views still get the canvas.
    bool drawn = m.FreeHandDrawing || m.clockVisible;
    if (m.Picture1.isNull())
        return drawn;
    const bool whole = only.isNull();
    if (whole)
        m.takeUnsharedCanvas();   // a part alone keeps the rest: painting detaches a shared canvas instead
    const QRect area = whole ? m.Picture1.rect() : only & m.Picture1.rect();
    // A whole redraw whitens only the recorded region, which relies on Picture1Drawn covering
    // everything painted before. A partial one whitens its full area.
    clearToWhite(m.Picture1, whole ? m.Picture1Drawn : QRegion(area));
    QRegion touched;
    {
        // The inner block ends the QPainter before andLayerInto writes to the scan lines directly.
        ItemPainter p(m.Picture1, penWidthFromScroll(style.LineWidth));
        // Items outside the area were not whitened, so painting must not reach them.
        if (!whole)
            p.painter.setClipRect(area);
        drawn |= paintArrow(p, m);
        drawn |= paintAngle(p, m);
        drawn |= paintLines(p, m);
        paintGuideLines(p, m);
        drawn |= paintShapes(p, m);
        drawn |= paintTexts(p, m, texts, style);
        drawn |= paintGrid(p, m);
        // Tested after the other items, because the link appears only together with something
        // drawn.
        if (!style.vendorLink.isEmpty() && drawn)
            paintVendorLink(p, texts, style);
        m.canvasPenWidth = p.width;
        touched = p.drawn;
    }
    if (drawn && !m.Picture2.isNull() && !m.layerBlank) {
        andLayerInto(m.Picture1, m.Picture2, area);
        // The layer's strokes are not tracked one by one, so the full area counts as touched.
        touched = area;
    }
    // A partial redraw leaves older drawing elsewhere on the canvas, so its region is added to the
    // record instead of replacing it.
    m.Picture1Drawn = whole ? touched & m.Picture1.rect() : m.Picture1Drawn | (touched & area);
    return drawn;
}

// Runs the same paintTexts as the redraw, so the measured box follows any change made there. With
// no texts the result is empty.
QRect overlayTextArea(const DrawingModel& model, const OverlayTexts& texts, const OverlayStyle& style)
{
    QImage scratch(1, 1, QImage::Format_RGB32);   // the pen measures what it writes; nothing is kept
    ItemPainter p(scratch, 1);
    paintTexts(p, model, texts, style);
    return p.drawn.boundingRect();
}

QSize overlayFrameSize(const VideoCapX& leftPlayer)
{
    long width = 0, height = 0;
    leftPlayer.GetVideoSize(width, height);
    // Without a usable video size the widget's own size stands in.
    if (width > 0 && height > 0)
        return QSize(int(width), int(height));
    return leftPlayer.size();
}

// Crops or pads at the right and bottom without scaling. A 640 by 480 canvas for an 800 by 600
// video gets 160 white columns and 120 white rows.
QImage leftVideoOverlay(const QImage& canvas, QSize video)
{
    if (canvas.isNull() || video.isEmpty())
        return QImage();
    if (canvas.size() == video)
        return canvas;
    QImage part(video, QImage::Format_RGB32);
    part.fill(Qt::white);
    QPainter painter(&part);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, canvas);
    return part;
}

QImage rightVideoOverlay(const QImage& canvas, long offsetX3, QSize leftVideo, QSize rightVideo)
{
    if (canvas.isNull() || leftVideo.isEmpty() || rightVideo.isEmpty())
        return QImage();
    return overlayUnder(canvas, pictureRectIn(rightVideo, leftVideo).translated(int(offsetX3), 0), rightVideo);
}

// Cuts out the canvas under the picture, then scales it to the wanted pixels. Where the picture
// reaches past the canvas the part stays white.
QImage overlayUnder(const QImage& canvas, const QRect& picture, QSize pixels)
{
    if (canvas.isNull() || picture.isEmpty() || pixels.isEmpty())
        return QImage();
    QImage part(picture.size(), QImage::Format_RGB32);
    part.fill(Qt::white);
    {
        QPainter painter(&part);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // With the picture at (100, 50), canvas pixel (100, 50) lands on (0, 0).
        painter.drawImage(-picture.topLeft(), canvas);
    }
    // Nearest-pixel scaling adds no blended colours, which would fail to match the key colour.
    return part.size() == pixels ? part : part.scaled(pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

namespace {
// The drawn part of the canvas under `picture`, in the pixels of `pixels`, a pixel wider all
// round for the nearest-pixel scaling; empty (all of it) stays empty.
QRegion drawnAreaUnder(const QRegion& drawnArea, const QRect& picture, QSize pixels)
{
    if (drawnArea.isEmpty())
        return QRegion();
    // The division needs a picture that is not empty, which giveCamera1 checks. At a scale of 2, a
    // box at x 50 and 10 wide becomes 100 and 20 wide, then 99 and 22 wide with the extra pixel.
    const double sx = double(pixels.width()) / picture.width();
    const double sy = double(pixels.height()) / picture.height();
    const QRectF drawn = QRectF(drawnArea.boundingRect()).translated(-picture.topLeft());
    const QRectF scaled(drawn.x() * sx, drawn.y() * sy, drawn.width() * sx, drawn.height() * sy);
    return QRegion(scaled.toAlignedRect().adjusted(-1, -1, 1, 1) & QRect(QPoint(), pixels));
}

// Camera 1 lays what is drawn over its picture's place on the screen over its own frames.
void giveCamera1(const QImage& canvas, const QRegion& drawnArea, const OverlayViews& v)
{
    const long key = long(kOverlayTransparentBgr);
    // Without a layout for the picture, camera 1 gets the canvas unscaled.
    if (v.camera1Picture.isEmpty() || v.camera1Pixels.isEmpty()) {
        v.VideoCapX2_0->SetOverlayBitmap(canvas, 0, 0, key);
        v.VideoCapX2_0->setOverlayDrawnArea(drawnArea);
        return;
    }
    v.VideoCapX2_0->SetOverlayBitmap(overlayUnder(canvas, v.camera1Picture, v.camera1Pixels), 0, 0, key);
    v.VideoCapX2_0->setOverlayDrawnArea(drawnAreaUnder(drawnArea, v.camera1Picture, v.camera1Pixels));
}
} // namespace

void handOverOverlay(const QImage& canvas, const QRegion& drawnArea, bool drawn, int panelIndex, const OverlayViews& v)
{
    const bool capturePanel = panelIndex == 2;
    if (drawn) {
        const long key = long(kOverlayTransparentBgr);
        const auto give = [&](VideoCapX* view, long x) {
            view->SetOverlayBitmap(canvas, x, 0, key);
            view->setOverlayDrawnArea(drawnArea);
        };
        if (capturePanel && v.VideoCapX2_0)
            giveCamera1(canvas, drawnArea, v);
        if (v.VideoCapX1)
            give(v.VideoCapX1, 0);
        // Equal sizes let both players share the canvas. With offsetX3 at 300 the right one gets
        // it at x -300, so the part under its own picture falls on it.
        const bool sameSize = v.origVidWidth == v.origVid3Width && v.origVidHeight == v.origVid3Height;
        if (v.VideoCapX3 && v.VideoCapX3Visible && sameSize) {
            give(v.VideoCapX3, -v.offsetX3);
        } else if (v.VideoCapX3 && v.VideoCapX3Visible) {
            // Another size: what is drawn over its picture, brought to its own pixels.
            const QSize left(int(v.origVidWidth), int(v.origVidHeight));
            const QSize right(int(v.origVid3Width), int(v.origVid3Height));
            v.VideoCapX3->SetOverlayBitmap(rightVideoOverlay(canvas, v.offsetX3, left, right), 0, 0, key);
            // An empty region stands for the full bitmap here; drawnArea is in canvas pixels and
            // would not fit the scaled picture.
            v.VideoCapX3->setOverlayDrawnArea(QRegion());
        }
        return;
    }
    // With nothing drawn, a null image replaces the earlier overlay. The conditions match those
    // above, so a hidden right player, or camera 1 outside the capture panel, is left as it was.
    if (v.VideoCapX1)
        v.VideoCapX1->SetOverlayBitmap(QImage(), 0, 0, 0);
    if (v.VideoCapX3 && v.VideoCapX3Visible)
        v.VideoCapX3->SetOverlayBitmap(QImage(), 0, 0, 0);
    if (capturePanel && v.VideoCapX2_0)
        v.VideoCapX2_0->SetOverlayBitmap(QImage(), 0, 0, 0);
}

} // namespace kestrova
