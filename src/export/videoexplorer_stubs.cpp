// What the player needs of the video library until it lands.
#include "export/videoexplorer.h"

#include "app/paths.h"
#include "app/services.h"

namespace kestrova {

// The full version is the library window with its students, pros and view tabs; until then
// a file is chosen with the plain dialog, starting at the library's root.
void VideoExplorer::showModal(QWidget* parent)
{
    filename = GetOpenFileName("Video Explorer", nativePath(rootdir), "All files|*.*", parent);
}

} // namespace kestrova
