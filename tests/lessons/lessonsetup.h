#pragma once
// A window ready for a lesson: an MJPEG lesson of 320x240 at `fps` for "Ann Lee", staged in the
// drive root's KestrovaCD folder.
#include "app/form1.h"
#include "app/paths.h"
#include "export/bmporjpg.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>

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

// Runs a lesson from Start to its end. One whose steps wait for frames or a message that never
// come (its frames stopped under an unanswered message) is ended after `patienceMs`, with
// `answered` set as if the message had been answered, so the test fails instead of hanging.
inline void runLessonWithin(form1& w, bool& answered, int patienceMs)
{
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, &w, [&] {
        answered = true;
        if (w.lessonActive)
            w.StopLesson->click();
    });
    safety.start(patienceMs);
    w.StartLesson_Click();
}

} // namespace kestrova::test
