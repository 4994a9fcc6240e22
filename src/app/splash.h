#pragma once
// The splash window: the program's picture, shown modally at start until 2000 ms have passed,
// a character key is typed or the picture is clicked.
#include <QDialog>

class QLabel;
class QTimer;

namespace kestrova {

class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QTimer* Timer1 = nullptr;   // 2000 ms, running from load

    void closeSplash();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Timer1_Timer();
};

// The picture shown when "splash.jpg" is missing from the program folder.
QPixmap builtInSplashPicture();

} // namespace kestrova
