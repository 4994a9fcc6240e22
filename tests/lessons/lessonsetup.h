#pragma once
// A window ready for a lesson: an MJPEG lesson of 320x240 at `fps` for "Ann Lee", staged in the
// drive root's KestrovaCD folder.
#include "app/form1.h"
#include "app/paths.h"
#include "export/bmporjpg.h"

#include <QComboBox>

namespace kestrova::test {

inline form1& readyForLesson(form1& w, long fps)
{
    w.UserCodec = "MJPEG Compressor";
    w.LessonFPS = fps;
    w.currentStudent = "Ann Lee";
    w.cdStagingFolder = driveRoot() + "/KestrovaCD";
    bmporjpg::setOwner(&w);
    bmporjpg::instance()->WidthHeight->clear();
    bmporjpg::instance()->WidthHeight->addItem("320x240");
    return w;
}

} // namespace kestrova::test
