/*
 * Asks for the object's length in inches and hands the text to applyCalibration together with the
 * reference line kept in `cal`. The message that comes back is shown to the user and also decides
 * whether the window stays open. As `cal` is a member of the dialog, its values last from one
 * opening to the next, while the typed text does not.
 */
#include "drawing/calibrationform.h"

#include "app/form1.h"
#include "app/services.h"
#include "app/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kestrova {

calibration::calibration(form1& owner)
    : QDialog(&owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      owner_(owner)
{
    setObjectName("calibration");
    setWindowTitle("Set Calibration");
    setFixedSize(toPixels(5400), toPixels(2700));
    distanceobject = new QLineEdit(this);
    distanceobject->setObjectName("distanceobject");
    placeTwips(distanceobject, 240, 1320, 1200, 330);
    Label1 = new QLabel(kCalibrationUnitLabel, this);
    Label1->setObjectName("Label1");
    placeTwips(Label1, 1560, 1350, 3600, 300);
    Label2 = new QLabel(kCalibrationExplanation, this);
    Label2->setObjectName("Label2");
    Label2->setWordWrap(true);
    placeTwips(Label2, 240, 120, 4920, 1080);
    setcalibrate = new QPushButton("OK", this);
    setcalibrate->setObjectName("setcalibrate");
    placeTwips(setcalibrate, 2040, 1920, 1200, 420);
    setcalibrate->setDefault(true);
    connect(setcalibrate, &QPushButton::clicked, this, [this] { setcalibrate_Click(); });
}

void calibration::showModal()
{
    distanceobject->clear();
    exec();
}

void calibration::setcalibrate_Click()
{
    const CalibrationOutcome outcome = applyCalibration(cal, distanceobject->text());
    MsgBox(outcome.message, vbOKOnly, QString(), this);
    // A distance that is not a positive number can be typed again.
    if (outcome.message == kCalibrationDistanceRefused)
        return;
    // The undo has to follow applyCalibration: an undo step can hand the previous line to the
    // calibration and so replace the coordinates being measured.
    if (outcome.applied)
        owner_.UndoOpt_Click();   // removes the reference line
    cal.calibrationSet = true;
    accept();
}

} // namespace kestrova
