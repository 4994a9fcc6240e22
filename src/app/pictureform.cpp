/*
 * Loads one set of button icons from the program's SVG resources while the form is built, for
 * other code to copy.
 */
#include "app/pictureform.h"

namespace kestrova {

QIcon buttonPicture(const QString& name) { return QIcon(":/pictures/" + name + ".svg"); }

PictureForm::PictureForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("PictureForm");
    if (parent)
        setWindowIcon(parent->windowIcon());
    // Each picture is made once here. Copies share its cache key, which samePicture compares; an
    // icon from a fresh buttonPicture call would match none.
    PlayImage = buttonPicture("play");
    StopImage = buttonPicture("stop");
    FasterImage = buttonPicture("faster");
    SlowerImage = buttonPicture("slower");
    MarkInImage = buttonPicture("markin");
    MarkOutImage = buttonPicture("markout");
    MarkAllImage = buttonPicture("markall");
    AutoReverseImage = buttonPicture("autoreverse");
    RecordImage = buttonPicture("record");
    ReverseImage = buttonPicture("reverse");
    createLibraryImage = buttonPicture("createlibrary");
    abortLibraryImage = buttonPicture("abortlibrary");
    KiteImage = buttonPicture("kite");
    NoKiteImage = buttonPicture("nokite");
    ClockImage = buttonPicture("clock");
}

} // namespace kestrova
