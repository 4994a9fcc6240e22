#pragma once
// A position slider with a selection range (the marked part of a video, drawn under the
// groove) and a text tag. Scroll is raised only when the user moves the slider (drag, click
// on the groove, keys); a value set from code raises nothing, so callers run the scroll
// handler themselves where they mean to.
#include <QSlider>
#include <QString>

namespace kestrova {

class PositionSlider : public QSlider {
    Q_OBJECT
public:
    explicit PositionSlider(QWidget* parent = nullptr);

    int selStart() const { return selStart_; }
    int selLength() const { return selLength_; }
    void setSelStart(int frame);
    void setSelLength(int frames);
    // Whether the selection range is shown (and counts as on for the players).
    bool selectRange() const { return selectRange_; }
    void setSelectRange(bool on);

    QString Tag;   // the last left frame number as text: the dual-lock reference

signals:
    void Scroll();
    void MouseDown(int button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int selStart_ = 0;
    int selLength_ = 0;
    bool selectRange_ = false;
    bool userMove_ = false;   // the value about to change comes from the user
};

} // namespace kestrova
