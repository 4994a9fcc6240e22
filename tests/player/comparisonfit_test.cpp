// A video opened in the window as the program opens it, alone or beside another, and in a
// maximised window: AutoZoom leaves every picture whole in the window, whatever their shapes and
// sizes, from small videos to 4K and upright phone video, either way round, and Zoom Out brings
// them back there after a Zoom In. Real players and clips; the screen's size is the platform's
// (the test runs again on other screens).
#include "app/formfixture.h"

#include "controls/videocapx.h"
#include "player/zoomlogic.h"
#include "support/testvideo.h"
#include "support/waiting.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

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

// One zoom step as the coach takes it: the toolbar's button or the key ("+" or "-").
enum class Through { Button, Key };
void zoomStep(form1& w, bool in, Through through)
{
    if (through == Through::Button)
        (in ? w.ZoomIn : w.ZoomOut)->click();
    else
        QTest::keyClick(w.Slider1, in ? Qt::Key_Plus : Qt::Key_Minus);
}

void expectWhole(form1& w)
{
    for (VideoCapX* player : {w.VideoCapX1, w.VideoCapX3}) {
        if (!player->Visible())
            continue;
        SCOPED_TRACE(player->objectName().toStdString());
        EXPECT_DOUBLE_EQ(shownShare(player), 1.0);
        EXPECT_TRUE(cornersUncovered(player));
    }
    EXPECT_EQ(w.ZoomText->text(), QString("Zoom = %1").arg(w.zoomLevel, 2));
}

// Maximised: the window fills the screen's free part with its frame (on a small screen it may
// already do so).
void maximise(form1& w)
{
    const QSize frame = w.frameGeometry().size() - w.size();
    const QSize filled = w.screen()->availableGeometry().size() - frame;
    w.showMaximized();
    ASSERT_TRUE(waitUntil([&] { return w.size() == filled; })) << w.width() << "x" << w.height();
}

class ComparisonFit : public StartedForm {
protected:
    // The window at the size the program gives it, `video` in the left player.
    form1& open(const QString& video)
    {
        form1& w = start();
        w.BrowseOrNot->setChecked(false);   // the open dialog, answered by the hooks
        w.show();
        w.dlg.FileName = video;
        w.loadNewFile();
        return w;
    }
    // The window at the size the program gives it, `left` in the left player, `right` beside it.
    form1& compare(const QString& left, const QString& right)
    {
        form1& w = open(left);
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
                if (maximised)
                    maximise(w);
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

// Zoom In then Zoom Out, by the toolbar's button and by the key, leaves the pictures whole at the
// level AutoZoom had put them, below the lowest level where a video needs it; a further Zoom Out
// goes no lower there, the pictures being whole.
TEST_F(ComparisonFit, ZoomOutComesBackToWhereAutoZoomPutThePictures)
{
    const struct {
        QSize left, right;   // no right video: the left one alone
    } cases[] = {{k4k, {}}, {kPhone, {}}, {k1080p, {}}, {k1080p, k43}, {k4k, kPhone}};
    for (const auto& c : cases) {
        const bool alone = c.right.isEmpty();
        form1& w = alone ? open(makeDiscClip(c.left)) : compare(makeDiscClip(c.left), makeDiscClip(c.right));
        const QString beside = alone ? "alone" : QString("beside %1x%2").arg(c.right.width()).arg(c.right.height());
        for (const bool maximised : {false, true}) {
            if (maximised)
                maximise(w);
            SCOPED_TRACE(QString("%1x%2 %3, %4 window")
                             .arg(c.left.width()).arg(c.left.height())
                             .arg(beside, maximised ? "maximised" : "default")
                             .toStdString());
            const int fitted = w.zoomLevel;
            expectWhole(w);
            const std::pair<Through, Through> roads[] = {{Through::Button, Through::Key},
                                                         {Through::Key, Through::Button}};
            for (const auto& [in, out] : roads) {
                zoomStep(w, true, in);
                EXPECT_EQ(w.zoomLevel, levelUp(fitted));
                zoomStep(w, false, out);
                EXPECT_EQ(w.zoomLevel, fitted);
                expectWhole(w);
            }
            zoomStep(w, false, Through::Button);
            EXPECT_EQ(w.zoomLevel, fitted > kMinZoomLevel ? levelDown(fitted) : fitted);
            expectWhole(w);
        }
    }
}

} // namespace kestrova::test
