// Instructor menu: the disc burning window and the client video e-mail request.
#include "app/form1.h"

#include "app/product.h"
#include "app/services.h"
#include "controls/videocapx.h"
#include "export/burnerform.h"

#include <QCheckBox>

namespace kestrova {

void form1::emailrequest_Click()
{
    OpenWebpage("http://" + kPublisherWebHost + "/cgi-bin/sendvideorequest/sendvideorequest.cgi");
}

void form1::BurnCD_Click(int index)
{
    if (index == 1) {
        clearLessonFiles(false);
        return;
    }
    if (playing)
        Pause_Click();
    // No lesson file stays open while the disc is prepared.
    VideoCapX1->CloseFile();
    VideoCapX3->CloseFile();
    BurnerForm& burning = BurnerForm::instance();
    BurnerFormWindow* window = burning.window(*this);
    window->DidBurn->setChecked(false);
    burning.DidBurnTicked = false;
    window->exec();
    const bool burned = burning.DidBurnTicked;
    burning.unload();
    if (burned && MsgBox("Do you wish to delete the lesson files on your hard drive?", vbYesNo, "Delete Lesson Files Now?",
                         this) == vbYes)
        clearLessonFiles(true);
    reloadVideos();
}

} // namespace kestrova
