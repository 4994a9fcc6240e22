#include "player/cliplistwindow.h"

#include "app/pictureform.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrova {

namespace {

constexpr int kGap = 8;            // pixels between the picture and the list
constexpr int kLowestHeight = 160; // a list shorter than this shows too few clips to be of use

int clamped(int at, int low, int high) { return std::max(low, std::min(at, high)); }

} // namespace

QRect clipListPlace(const QRect& picture, QSize window, const QRect& available)
{
    const int right = picture.right() + 1 + kGap;
    const int top = std::max(picture.top(), available.top());
    const QSize shortened(window.width(), std::max(std::min(window.height(), available.bottom() + 1 - top),
                                                   std::min(window.height(), kLowestHeight)));
    if (right + window.width() <= available.right() + 1 && shortened.height() <= available.bottom() + 1 - top)
        return {QPoint(right, top), shortened};
    const int below = picture.bottom() + 1 + kGap;
    if (below + window.height() <= available.bottom() + 1)
        return {QPoint(clamped(picture.left(), available.left(), available.right() + 1 - window.width()), below), window};
    // A picture as wide and as tall as the screen: over its right end, the console stays free.
    return {QPoint(std::max(available.left(), available.right() + 1 - window.width()),
                   clamped(top, available.top(), available.bottom() + 1 - shortened.height())),
            shortened};
}

ClipListWindow::ClipListWindow(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setObjectName("ClipList");
    setWindowTitle("Clip List");
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    ShowText = new QCheckBox("Show Text on Video", this);
    ShowText->setObjectName("ShowText");
    previousClip = new QPushButton(buttonPicture("previous"), QString(), this);
    previousClip->setObjectName("PreviousClip");
    previousClip->setToolTip("Select the previous clip");
    nextClip = new QPushButton(buttonPicture("next"), QString(), this);
    nextClip->setObjectName("NextClip");
    nextClip->setToolTip("Select the next clip");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ShowText);
    buttons->addStretch();
    buttons->addWidget(previousClip);
    buttons->addWidget(nextClip);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(List1);
    layout->addLayout(buttons);
    resize(designSize());

    connect(List1, &QListWidget::itemClicked, this, [this] { emit clipChosen(List1->currentRow()); });
    // Ticking or clearing re-applies the selected clip (none: -1) with or without its text.
    connect(ShowText, &QCheckBox::clicked, this, [this] {
        const QList<QListWidgetItem*> selected = List1->selectedItems();
        emit clipChosen(selected.isEmpty() ? -1 : List1->row(selected.first()));
    });
    connect(previousClip, &QPushButton::clicked, this, [this] { moveSelection(-1); });
    connect(nextClip, &QPushButton::clicked, this, [this] { moveSelection(1); });
}

void ClipListWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide (the main window minimised) brings the list back unchanged.
    if (!event->spontaneous())
        emit hidden();
}

void ClipListWindow::moveSelection(int by)
{
    const int row = List1->currentRow() + by;
    if (row < 0 || row >= List1->count())
        return;
    List1->setCurrentRow(row);
    emit clipChosen(row);
}

} // namespace kestrova
