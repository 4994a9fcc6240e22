#pragma once
// A coach's hands on the capture panel's Time Limit box and its up/down arrows: mouse clicks
// and keys sent through the application, as the window system sends them.
#include "app/form1.h"
#include "player/scrollselection.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

namespace kestrova::test {

class TimeLimitHands {
public:
    explicit TimeLimitHands(const form1& w) : box_(w.RecordTimeLimit), bar_(w.Rec_Hscroll1) {}

    // A click past the end of the text puts the cursor after the digits.
    void clickAfterDigits() const
    {
        QTest::mouseClick(box_, Qt::LeftButton, {}, QPoint(box_->width() - 3, box_->height() / 2));
    }
    // Clicks into the box, selects its text with Ctrl+A and types over it.
    void typeOver(const QString& text) const
    {
        clickAfterDigits();
        QTest::keyClick(box_, Qt::Key_A, Qt::ControlModifier);
        type(text);
    }
    void type(const QString& text) const { QTest::keyClicks(box_, text); }
    void backspace() const { QTest::keyClick(box_, Qt::Key_Backspace); }
    void enter() const { QTest::keyClick(box_, Qt::Key_Return); }
    void upArrow() const { clickArrow(QStyle::SC_ScrollBarSubLine); }
    void downArrow() const { clickArrow(QStyle::SC_ScrollBarAddLine); }

private:
    // Clicks the middle of an arrow where the bar's style draws it.
    void clickArrow(QStyle::SubControl arrow) const
    {
        QTest::mouseClick(bar_, Qt::LeftButton, {}, scrollBarPart(bar_, arrow).center());
    }

    QLineEdit* box_;
    QScrollBar* bar_;
};

} // namespace kestrova::test
