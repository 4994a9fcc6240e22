// What the frame needs of the clip cutter until it lands.
#include "app/form1.h"
#include "app/standins.h"

namespace kestrova {

// The full version pauses playback and shows the clip cutter for index 2; other indexes do nothing.
void form1::AdvancedMenu_Click(int index) { noteCall(QString("AdvancedMenu_Click(%1)").arg(index)); }

} // namespace kestrova
