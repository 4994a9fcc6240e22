#include "player/cliplistwindow.h"

#include "app/pictureform.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrova {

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
    resize(360, 300);

    connect(List1, &QListWidget::itemClicked, this, [this] { emit clipChosen(List1->currentRow()); });
    // Ticking or clearing re-applies the selected clip (none: -1) with or without its text.
    connect(ShowText, &QCheckBox::clicked, this, [this] {
        const QList<QListWidgetItem*> selected = List1->selectedItems();
        emit clipChosen(selected.isEmpty() ? -1 : List1->row(selected.first()));
    });
    connect(previousClip, &QPushButton::clicked, this, [this] { moveSelection(-1); });
    connect(nextClip, &QPushButton::clicked, this, [this] { moveSelection(1); });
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
