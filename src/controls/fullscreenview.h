#pragma once
// A frameless full-screen window showing the player's pictures; a click or Esc closes it.
#include <QImage>
#include <QWidget>

namespace kestrova {

class FullScreenView : public QWidget {
    Q_OBJECT
public:
    FullScreenView(); // top-level; deletes itself when closed
    void setPicture(const QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QImage picture_;
};

} // namespace kestrova
