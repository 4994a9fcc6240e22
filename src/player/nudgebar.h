#pragma once
// The nudge bar under the players: a thin bar with a knob that marks the right player's Left.
// Dragging with the left button moves the knob; the release places the right player. Files
// dropped on the bar are offered with the place of the drop. Places are twips inside the bar.
#include <QFrame>
#include <QStringList>

namespace kestrova {

class NudgeBar : public QFrame {
    Q_OBJECT
public:
    explicit NudgeBar(QWidget* parent = nullptr);

    QFrame* knob() const { return knob_; }

signals:
    // button: 1 left, 2 right, 4 middle (0 for a move with no button held); x, y in twips.
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    void OLEDragDrop(const QStringList& files, float x);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QFrame* knob_;
};

} // namespace kestrova
