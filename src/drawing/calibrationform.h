#pragma once
// The calibration window "Set Calibration": the user types the length in inches of the object
// the reference line was drawn along. Its public fields (the reference line, the ratio of screen
// length to inches) live on while the window is closed; the main window keeps the one instance.
#include "drawing/calibration.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrova {

class form1;

class calibration : public QDialog {
    Q_OBJECT
public:
    explicit calibration(form1& owner);

    CalibrationState cal;

    QLineEdit* distanceobject = nullptr;
    QLabel* Label1 = nullptr;         // "Enter the number in Inches."
    QLabel* Label2 = nullptr;         // the explanation
    QPushButton* setcalibrate = nullptr;

    // Opens the window modally with an empty box, as a fresh load shows it.
    void showModal();
    void setcalibrate_Click();

private:
    form1& owner_;
};

} // namespace kestrova
