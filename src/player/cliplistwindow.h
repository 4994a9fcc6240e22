#pragma once
// The clip-list window: one item per clip line, "Show Text on Video", and buttons for the
// previous and the next clip. Choosing a clip asks the main window to select it.
#include <QRect>
#include <QWidget>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace kestrova {

// Where the list window goes (its frame included, screen pixels): to the right of the shown
// `picture`, else below it, else over the picture's right end at the right of the `available`
// screen area; never over the picture's top left, where the clip text is written, nor above the
// picture's top, where the menu bar and the toolbar are. Its height shrinks to fit beside the
// picture.
QRect clipListPlace(const QRect& picture, QSize window, const QRect& available);

class ClipListWindow : public QWidget {
    Q_OBJECT
public:
    explicit ClipListWindow(QWidget* parent = nullptr);
    static QSize designSize() { return {360, 300}; }

    QListWidget* List1 = nullptr;
    QCheckBox* ShowText = nullptr;
    QPushButton* previousClip = nullptr;
    QPushButton* nextClip = nullptr;

signals:
    void clipChosen(int clip);
    // Hidden by the program or closed by its title bar; not when the desktop hides it.
    void hidden();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void moveSelection(int by);
};

} // namespace kestrova
