// What the player needs of the drawing tools until they land.
#include "app/form1.h"

namespace kestrova {

// The full version removes every kite-tail segment.
void form1::clearKiteTail() { KiteTailExists = false; }

} // namespace kestrova
