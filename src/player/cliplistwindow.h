#pragma once
// The clip-list window: one item per clip line, "Show Text on Video", and buttons for the
// previous and the next clip. Choosing a clip asks the main window to select it.
#include <QWidget>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace kestrova {

class ClipListWindow : public QWidget {
    Q_OBJECT
public:
    explicit ClipListWindow(QWidget* parent = nullptr);

    QListWidget* List1 = nullptr;
    QCheckBox* ShowText = nullptr;
    QPushButton* previousClip = nullptr;
    QPushButton* nextClip = nullptr;

signals:
    void clipChosen(int clip);

private:
    void moveSelection(int by);
};

} // namespace kestrova
