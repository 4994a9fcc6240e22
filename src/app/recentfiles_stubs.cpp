// What the player needs of the recent-file menus until they land.
#include "app/form1.h"

namespace kestrova {

// The full version records the path as the newest entry of both recent-file menus.
void form1::addRecentFile(const QString&) {}

} // namespace kestrova
