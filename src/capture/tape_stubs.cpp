// What the player's transport needs of the DV tape and the recorder until they land.
#include "app/form1.h"

namespace kestrova {

// The full version plays or stops the DV tape deck.
void form1::PlayTape_Click() {}

} // namespace kestrova
