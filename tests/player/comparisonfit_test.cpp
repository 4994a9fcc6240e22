// A comparison opened in the window as the program opens it, and in a maximised one: AutoZoom
// leaves both pictures whole in the window, whatever their shapes and sizes, from small videos
// to 4K and upright phone video, either way round. Real players and clips; the screen's size is
// the platform's (the test runs again on other screens).
#include "app/formfixture.h"

#include "controls/videocapx.h"
#include "support/testvideo.h"
#include "support/waiting.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>

namespace kestrova::test {
namespace {

const QSize k1080p(1920, 1080);
const QSize k4k(3840, 2160);
const QSize k43(640, 480);
const QSize k32(720, 480);
const QSize kPhone(1080, 1920);
const QSize kPhone4k(2160, 3840);

// Where a player's picture is, in the window's pixels.
QRect pictureInWindow(const VideoCapX* player)
{
    return player->pictureRect().translated(player->mapTo(player->window(), QPoint()));
}

// What the window shows of a player's picture, in the window's pixels: the picture less what
// its panel and the window cut off.
QRect shownPart(const VideoCapX* player)
{
    QRect part = player->pictureRect();
    for (const QWidget* w = player; w->parentWidget(); w = w->parentWidget())
        part = part.translated(w->pos()) & w->parentWidget()->rect();
    return part;
}

double shownShare(const VideoCapX* player)
{
    const QRect picture = pictureInWindow(player), shown = shownPart(player);
    return double(shown.width()) * shown.height() / (double(picture.width()) * picture.height());
}

// Whether the player itself is what the window shows at the corners of its picture (a pixel in:
// the right player may stand a pixel over the left one's edge, as the nudge bar's knob rounds).
bool cornersUncovered(VideoCapX* player)
{
    QWidget* window = player->window();
    const QRect picture = pictureInWindow(player).adjusted(1, 1, -1, -1);
    for (const QPoint corner : {picture.topLeft(), picture.topRight(), picture.bottomLeft(), picture.bottomRight()}) {
        QWidget* hit = window->childAt(corner);
        if (hit != player && !player->isAncestorOf(hit))
            return false;
    }
    return true;
}

class ComparisonFit : public StartedForm {
protected:
    // The window at the size the program gives it, `left` in the left player, `right` beside it.
    form1& compare(const QString& left, const QString& right)
    {
        form1& w = start();
        w.BrowseOrNot->setChecked(false);   // the open dialog, answered by the hooks
        w.show();
        w.dlg.FileName = left;
        w.loadNewFile();
        hooks->fileAnswers << right;
        w.compare->setChecked(true);
        EXPECT_TRUE(w.VideoCapX3->Visible());
        return w;
    }
};

} // namespace

TEST_F(ComparisonFit, BothPicturesLieWholeInTheWindow)
{
    const struct {
        QSize left, right;
    } pairs[] = {{k1080p, k43}, {k4k, kPhone}, {k32, kPhone4k}};
    for (const auto& pair : pairs)
        for (const bool swapped : {false, true}) {
            const QSize left = swapped ? pair.right : pair.left, right = swapped ? pair.left : pair.right;
            form1& w = compare(makeDiscClip(left), makeDiscClip(right));
            for (const bool maximised : {false, true}) {
                if (maximised) {
                    const QSize before = w.size();
                    w.showMaximized();
                    ASSERT_TRUE(waitUntil([&] { return w.size() != before; }));
                }
                for (VideoCapX* player : {w.VideoCapX1, w.VideoCapX3}) {
                    SCOPED_TRACE(QString("%1x%2 beside %3x%4, %5 window, %6")
                                     .arg(left.width()).arg(left.height()).arg(right.width()).arg(right.height())
                                     .arg(maximised ? "maximised" : "default", player->objectName())
                                     .toStdString());
                    EXPECT_DOUBLE_EQ(shownShare(player), 1.0);
                    EXPECT_TRUE(cornersUncovered(player));
                }
                EXPECT_EQ(w.ZoomText->text(), QString("Zoom = %1").arg(w.zoomLevel, 2));
            }
        }
}

} // namespace kestrova::test
