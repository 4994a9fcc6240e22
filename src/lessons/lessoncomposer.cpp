#include "lessons/lessoncomposer.h"

#include "controls/picturecomposer.h"

#include <QPainter>

namespace kestrova {

namespace {

void drawScaled(QImage& canvas, const QRectF& target, const QImage& picture, const QRectF& source)
{
    if (picture.isNull() || canvas.isNull())
        return;
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);  // a plain copy
    painter.drawImage(target, picture, source);
}

// The whole picture in `target`, never stretched: a picture of another shape is centred in it.
void drawWhole(QImage& canvas, const QRectF& target, const QImage& picture)
{
    drawScaled(canvas, fittedInto(QSizeF(picture.size()), target), picture, QRectF(picture.rect()));
}

// The picture from one fifteenth in on each axis, at the scale of the full picture drawn into
// `target` (of its own shape); what would lie beyond the picture's edge is not drawn.
void drawCropped(QImage& canvas, const QRectF& target, const QImage& picture)
{
    const double w = picture.width(), h = picture.height();
    const QRectF source(w / 15, h / 15, w - w / 15, h - h / 15);
    const QRectF whole = fittedInto(QSizeF(w, h), target);
    const QRectF drawn(whole.topLeft(), QSizeF(whole.width() * 14 / 15, whole.height() * 14 / 15));
    drawScaled(canvas, drawn, picture, source);
}

} // namespace

void paintInset(QImage& canvas, const QImage& main, const QImage& inset)
{
    const double w = canvas.width(), h = canvas.height();
    drawWhole(canvas, QRectF(0, 0, w, h), main);
    drawWhole(canvas, QRectF(w / 1.5, 0, w / 2.5, h / 2.5), inset);
}

void paintSideBySide(QImage& canvas, const QImage& left, const QImage& right, bool zoom, bool centre)
{
    const double w = canvas.width(), h = canvas.height();
    if (zoom) {
        const double top = centre ? h * 0.15 : 0;
        drawCropped(canvas, QRectF(0, top, w / 1.5, h / 1.5), left);
        drawCropped(canvas, QRectF(w / 2, top, w / 1.5, h / 1.5), right);
        return;
    }
    const double top = centre ? h * 0.25 : 0;
    drawWhole(canvas, QRectF(0, top, w / 2, h / 2), left);
    drawWhole(canvas, QRectF(w / 2, top, w / 2, h / 2), right);
}

void paintWhole(QImage& canvas, const QImage& picture)
{
    drawWhole(canvas, QRectF(0, 0, canvas.width(), canvas.height()), picture);
}

namespace {

void composeBoth(QImage& canvas, long& last1, long& last3, const LessonComposeInput& in)
{
    if (in.slider1 == last1 && in.slider3 == last3)
        return;
    last1 = in.slider1;
    last3 = in.slider3;
    const QImage left = in.leftPicture(), right = in.rightPicture();
    const QImage& first = in.layout.swap ? right : left;
    const QImage& second = in.layout.swap ? left : right;
    if (in.layout.sideBySide)
        paintSideBySide(canvas, first, second, in.layout.zoom, in.layout.centre);
    else
        paintInset(canvas, first, second);
}

void composeOne(QImage& canvas, long& last1, long& last3, const LessonComposeInput& in)
{
    const bool right = in.layout.swap && in.rightVisible;
    const long slider = right ? in.slider3 : in.slider1;
    long& last = right ? last3 : last1;
    if (slider == last)
        return;
    const QImage picture = right ? in.rightPicture() : in.leftPicture();
    if (in.outputWidth == in.leftVideoWidth) {
        // At the video's own width the picture is the frame itself, unscaled.
        if (!picture.isNull())
            canvas = picture.convertToFormat(QImage::Format_RGB32);
        last = slider;
        return;
    }
    // Scaled: the remembered value stays, so the picture is taken again on every pass.
    paintWhole(canvas, picture);
}

} // namespace

void composeLessonFrame(QImage& canvas, long& lastSlider1, long& lastSlider3, const LessonComposeInput& in)
{
    if (in.layout.both && in.rightVisible)
        composeBoth(canvas, lastSlider1, lastSlider3, in);
    else
        composeOne(canvas, lastSlider1, lastSlider3, in);
}

} // namespace kestrova
