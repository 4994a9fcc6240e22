#pragma once
// The export preview window as the picture viewer uses it: an auto-sizing picture box under
// a caption. The export adds its own controls to this window when it lands.
#include <QWidget>

class QLabel;

namespace kestrova {

class Export : public QWidget {
    Q_OBJECT
public:
    explicit Export(QWidget* parent = nullptr);

    QLabel* Picture1 = nullptr;   // sized to its picture

    // Loads a picture into Picture1 and fits the window around it; false when it cannot be read.
    bool loadPicture(const QString& fileName);
};

} // namespace kestrova
