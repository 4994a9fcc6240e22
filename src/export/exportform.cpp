#include "export/exportform.h"

#include "app/twips.h"

#include <QLabel>
#include <QPixmap>

namespace kestrova {

Export::Export(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("Export");
    setAttribute(Qt::WA_DeleteOnClose);
    Picture1 = new QLabel(this);
    Picture1->setObjectName("Picture1");
}

bool Export::loadPicture(const QString& fileName)
{
    const QPixmap picture(fileName);
    if (picture.isNull())
        return false;
    Picture1->setPixmap(picture);
    Picture1->resize(picture.size());
    // As wide as the picture and 400 twips higher than it.
    resize(Picture1->width(), Picture1->height() + toPixels(400));
    return true;
}

} // namespace kestrova
