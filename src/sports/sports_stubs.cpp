// What the frame needs of the sport modules until they land.
#include "app/form1.h"

#include "app/standins.h"

namespace kestrova {

// The full version hands a picture sequence to the bowling tracker.
void form1::Bowlingballtracker_Click() { noteCall("Bowlingballtracker_Click"); }

// The full version starts the bowling axis rotation tool.
void form1::axisrotation_Click() { noteCall("axisrotation_Click"); }

// The full version opens the bowling dashboard without (0) or with (1) RPM.
void form1::Speed_Click(int index) { noteCall(QString("Speed_Click(%1)").arg(index)); }

} // namespace kestrova
