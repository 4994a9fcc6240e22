#pragma once
// Building a window's controls: each gets its name as objectName (tests find it with findChild)
// and its place in twips, as the window's design gives them.
#include "app/twips.h"

#include <QCheckBox>
#include <QColor>
#include <QIcon>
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

// A push button that shows a picture in place of a caption, with its tool tip.
inline QPushButton* pictureButton(QWidget* parent, const QString& name, const QIcon& picture, const QString& tip,
                                  long left, long top, long width, long height)
{
    auto* b = pushButton(parent, name, QString(), tip, left, top, width, height);
    b->setIcon(picture);
    return b;
}

// A check box drawn as a picture in place of its tick and caption; it looks pressed while ticked.
inline void showAsPicture(QCheckBox* box, const QIcon& picture)
{
    box->setText(QString());
    box->setIcon(picture);
    box->setIconSize(QSize(14, 14));   // a check box's label leaves a little less room than a button
    box->setStyleSheet("QCheckBox { spacing: 0px; padding: 1px; border: 1px solid #a0a0a0; border-radius: 2px; }"
                       "QCheckBox:checked { background-color: #c6d5ec; border-color: #3d63a0; }"
                       "QCheckBox::indicator { width: 0px; height: 0px; margin: 0px; border: none; image: none; }");
}

// The colour the widget's background is filled with (its palette's Window role).
inline void setBackColor(QWidget* widget, const QColor& colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
}

} // namespace kestrova
