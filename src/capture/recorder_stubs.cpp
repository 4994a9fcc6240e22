// What the frame needs of capture and recording until they land.
#include "app/form1.h"

#include "app/standins.h"

namespace kestrova {

// The full version toggles AutoRecord Mode, its tick and its setting.
void form1::AutoRecord_Click() { noteCall("AutoRecord_Click"); }

// The full version toggles AutoCoach Mode and its tick; ending it unlocks the navigation.
void form1::AutoCoach_Click() { noteCall("AutoCoach_Click"); }

} // namespace kestrova
