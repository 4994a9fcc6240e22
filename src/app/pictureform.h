#pragma once
// The store of button pictures, never shown. Every caller gets the same picture object, so a
// button's state can be told by which picture it carries: compare with samePicture (identity,
// not pixels).
#include <QIcon>
#include <QWidget>

namespace kestrova {

class PictureForm : public QWidget {
    Q_OBJECT
public:
    explicit PictureForm(QWidget* parent = nullptr);

    QIcon PlayImage, StopImage, FasterImage, SlowerImage;
    QIcon MarkInImage, MarkOutImage, MarkAllImage, AutoReverseImage;
    QIcon RecordImage, ReverseImage, createLibraryImage, abortLibraryImage;
    QIcon KiteImage, NoKiteImage, ClockImage;
};

// A button picture drawn as SVG and compiled into the program (src/app/pictures/NAME.svg); it
// stays crisp at whatever size a button asks for. Each call makes a new picture object.
QIcon buttonPicture(const QString& name);

// True when both are the same store picture (copies of one QIcon share its key).
inline bool samePicture(const QIcon& a, const QIcon& b) { return !a.isNull() && a.cacheKey() == b.cacheKey(); }

} // namespace kestrova
