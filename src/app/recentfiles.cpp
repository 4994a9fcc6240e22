// The last four opened files, offered under File for the left and for the right player.
#include "app/recentfiles.h"

#include "app/form1.h"
#include "app/settings.h"
#include "player/positionslider.h"

#include <QAction>

namespace kestrova {

void setRecentEntry(QAction* item, const QString& path)
{
    item->setData(path);
    item->setText(QString(path).replace('&', "&&"));
}

QString recentEntry(const QAction* item) { return item->data().toString(); }

void form1::addRecentFile(const QString& path)
{
    // A file already listed keeps its place (letter case counts).
    for (int i = 0; i < 4; ++i)
        if (recentEntry(LastFile[i]) == path)
            return;
    for (int i = 3; i > 0; --i)
        setRecentEntry(LastFile[i], recentEntry(LastFile[i - 1]));
    setRecentEntry(LastFile[0], path);
    for (int i = 0; i < 4; ++i) {
        setRecentEntry(LastFile[i + 4], recentEntry(LastFile[i]));
        writeSetting(QString("last%1").arg(i + 1), recentEntry(LastFile[i]));
    }
}

// Left submenu: the range display of the left slider goes off, then the entry goes to the open
// dialog and opens in the left player (an empty name opens nothing).
void form1::openRecentLeft(int entry)
{
    Slider1->setSelectRange(false);
    dlg.FileName = recentEntry(LastFile[entry]);
    loadNewFile();
}

// Right submenu: the range display of the right slider goes off, then the entry opens in the
// right player; the list stays as it is.
void form1::openRecentRight(int entry)
{
    Slider3->setSelectRange(false);
    const QString path = recentEntry(LastFile[entry + 4]);
    if (path.isEmpty())
        return;
    rightVideoCalibration.forget();   // another opening: the video on the right measures anew
    openRightVideo(path);
}

void form1::LastFile1_Click() { openRecentLeft(0); }
void form1::LastFile2_Click() { openRecentLeft(1); }
void form1::LastFile3_Click() { openRecentLeft(2); }
void form1::LastFile4_Click() { openRecentLeft(3); }
void form1::LastFile5_Click() { openRecentRight(0); }
void form1::LastFile6_Click() { openRecentRight(1); }
void form1::LastFile7_Click() { openRecentRight(2); }
void form1::LastFile8_Click() { openRecentRight(3); }

} // namespace kestrova
