// What the player needs of the snapshots until they land.
#include "app/form1.h"

namespace kestrova {

// The full version copies the current view to the clipboard and the viewer.
void form1::quickSnapshot() {}

} // namespace kestrova
