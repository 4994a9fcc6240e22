// Later parts of the analysis player: what the opening, the engine and the transport call of
// them, with minimal bodies until they land.
#include "app/form1.h"

#include "app/standins.h"
#include "controls/videocapx.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace kestrova {


// The full version composes and writes one frame of a running export.
void form1::paintExportFrame() {}


} // namespace kestrova
