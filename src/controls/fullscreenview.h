#pragma once
// A frameless full-screen window showing the player's pictures; a click or Esc closes it.
#include <QImage>
#include <QWidget>

namespace kestrova {

class FullScreenView : public QWidget {
    Q_OBJECT
public:
    FullScreenView(); // top-level; deletes itself when closed
    // `displaySize`: the shape the picture is seen at (a camera's pixels need not be square);
    // empty: the picture's own.
    void setPicture(const QImage& picture, QSize displaySize = QSize());

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QImage picture_;
    QSize displaySize_;
};

} // namespace kestrova
