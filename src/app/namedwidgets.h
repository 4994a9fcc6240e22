#pragma once
// Building a window's controls: each gets its name as objectName (tests find it with findChild)
// and its place in twips, as the window's design gives them.
#include "app/twips.h"

#include <QColor>
#include <QPalette>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace kestrova {

template <typename W>
W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

template <typename W>
W* placed(W* widget, const QString& name, long left, long top, long width, long height)
{
    placeTwips(named(widget, name), left, top, width, height);
    return widget;
}

// A push button with a caption (may be empty) and a tool tip (may be empty).
inline QPushButton* pushButton(QWidget* parent, const QString& name, const QString& caption, const QString& tip,
                               long left, long top, long width, long height)
{
    auto* b = placed(new QPushButton(caption, parent), name, left, top, width, height);
    b->setToolTip(tip);
    return b;
}

// The colour the widget's background is filled with (its palette's Window role).
inline void setBackColor(QWidget* widget, const QColor& colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
}

} // namespace kestrova
