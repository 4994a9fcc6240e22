// Advanced > "Select Default Student/Pro": a name of the video library becomes the current
// student, whose folder the save dialogs then start in.
#include "app/form1.h"

#include "app/about.h"
#include "export/videoexplorer.h"

#include <QLabel>

namespace kestrova {

void form1::StudentManager_Click()
{
    VideoExplorer& library = VideoExplorer::instance();
    library.showModal(this);
    currentStudent = library.currentName;
    currentStudentDir = library.dirPath + "/" + currentStudent;
    CommonDialog1.InitDir = currentStudentDir;
    // This command names the student before the program's title (" : Title" with no student).
    setWindowTitle(currentStudent + " : " + aboutForm()->lblTitle->text());
    Tag = windowTitle();
}

} // namespace kestrova
