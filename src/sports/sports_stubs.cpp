// What the frame needs of the sport modules until they land.
#include "app/form1.h"

#include "app/standins.h"
#include "sports/tagtime.h"

namespace kestrova {

// The full version sets a game tag during a recording in Capture Tag Mode.
void form1::SetTag() { noteCall("SetTag"); }

// The full version fills the tag list from the current video's tag database.
void form1::load_tag_info() { noteCall("load_tag_info"); }

// The full version toggles Capture Tag Mode and its tick.
void form1::tagmode_Click() { noteCall("tagmode_Click"); }

// The full version hands a picture sequence to the bowling tracker.
void form1::Bowlingballtracker_Click() { noteCall("Bowlingballtracker_Click"); }

// The full version starts the bowling axis rotation tool.
void form1::axisrotation_Click() { noteCall("axisrotation_Click"); }

// The full version opens the bowling dashboard without (0) or with (1) RPM.
void form1::Speed_Click(int index) { noteCall(QString("Speed_Click(%1)").arg(index)); }

} // namespace kestrova

namespace kestrova {

// The full window shows the tag lead time for editing.
void tagtime::showModal() { noteCall("tagtime.Show"); }

} // namespace kestrova
