// What the frame needs of export, sharing until they land.
#include "app/form1.h"

#include "app/standins.h"

namespace kestrova {

// The full version opens the maker's e-mail request form.
void form1::emailrequest_Click() { noteCall("emailrequest_Click"); }

// The full version hands the lessons to the disc burner (0) or resets its file list (1).
void form1::BurnCD_Click(int index) { noteCall(QString("BurnCD_Click(%1)").arg(index)); }

} // namespace kestrova
