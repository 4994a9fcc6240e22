#pragma once
// The selection of the canister slider HScroll1 (SelStart, SelLength, shown or not). A scroll
// bar has none, so this keeps it beside the bar and draws it as a band along the groove. It
// also raises Scroll only when the user moves the bar: a value set from code raises nothing,
// and callers run the scroll handler themselves where they mean to.
#include <QObject>
#include <QRect>
#include <QStyle>

class QScrollBar;

namespace kestrova {

// Where the bar's style draws one of its parts (an arrow, the groove), in the bar's pixels.
QRect scrollBarPart(const QScrollBar* bar, QStyle::SubControl part);

class ScrollSelection : public QObject {
    Q_OBJECT
public:
    explicit ScrollSelection(QScrollBar* bar);

    int selStart() const { return selStart_; }
    int selLength() const { return selLength_; }
    bool selectRange() const { return selectRange_; }
    void setSelStart(int value);
    void setSelLength(int length);
    void setSelectRange(bool on);

signals:
    void Scroll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Band;
    void update();

    QScrollBar* bar_;
    Band* band_;
    int selStart_ = 0;
    int selLength_ = 0;
    bool selectRange_ = false;
    bool userMove_ = false;   // the value about to change comes from the user
};

} // namespace kestrova
