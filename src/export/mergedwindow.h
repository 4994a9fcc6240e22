#pragma once
// The composition window: its canvas Picture1 holds the frame an export composes (and the
// lesson recorder its view); Picture2 is a second picture box, hidden during exports. The
// window itself stays hidden while an export runs. One instance, loaded on first use.
#include "controls/picturepool.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace kestrova {

class Merged : public QWidget {
    Q_OBJECT
public:
    static Merged* instance();
    static bool loaded();
    static void unload();
    static void setOwner(QWidget* owner);

    QLabel* Picture1 = nullptr;   // the canvas
    QLabel* Picture2 = nullptr;

    // The canvas's picture: what the last composition left on it (retained drawing).
    const QImage& canvas() const { return canvas_; }
    void setCanvas(const QImage& picture);
    // The canvas's picture handed over to be drawn on in place until setCanvas (the canvas holds
    // none meanwhile): its own memory when no one else holds it, else a copy in the memory of an
    // earlier canvas that the screen has let go of. Null when the canvas is cleared.
    QImage takeCanvas();
    // The canvas's back colour (0xBBGGRR), which a cleared canvas shows.
    long backColor() const { return backColor_; }
    void setBackColor(long colour);
    // Clears the canvas's picture: only the back colour remains.
    void clearCanvas();
    // Canvas and window sized for an export of `width` x `height` twips: the window as wide as
    // the canvas and 250 twips higher.
    void sizeForExport(long width, long height);

private:
    explicit Merged(QWidget* parent);

    QImage canvas_;
    PicturePool spareCanvases_; // earlier canvases, for their memory once the screen lets go
    long backColor_ = 0;
    static QPointer<Merged> instance_;
    static QPointer<QWidget> owner_;
};

} // namespace kestrova
