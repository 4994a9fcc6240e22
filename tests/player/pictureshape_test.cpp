// The players of the main window keep their pictures' shape: in a comparison the right player
// is given the left one's box, and a clip of another shape is shown whole in it, centred,
// never stretched to it. Real players and clips.
#include "app/formfixture.h"

#include "controls/videocapx.h"
#include "support/testvideo.h"

#include <QAction>
#include <QCheckBox>

namespace kestrova::test {
namespace {

const QSize k43(320, 240);
const QSize k169(640, 360);

class PictureShape : public StartedForm {
protected:
    // A window with `left` in the left player and `right` beside it, AutoZoom off.
    form1& compare(const QString& left, const QString& right)
    {
        form1& w = start();
        w.BrowseOrNot->setChecked(false);   // the open dialog, answered by the hooks
        w.AutoZoomMenu->setChecked(false);
        w.resize(1600, 1000);
        w.Form_Resize();
        w.show();
        w.dlg.FileName = left;
        w.loadNewFile();
        hooks->fileAnswers << right;
        w.compare->setChecked(true);
        EXPECT_TRUE(w.VideoCapX3->Visible());
        return w;
    }
};

// The bright disc as the player shows it on the screen.
QRect discOnScreen(VideoCapX* player) { return brightBounds(player->grab().toImage()); }

} // namespace

// A 4:3 clip beside a 16:9 one and the reverse, at the videos' own size and zoomed in: the disc
// of each clip is round in both players, the right one's in the middle of its box.
TEST_F(PictureShape, BothPlayersOfAComparisonShowTheirDiscsRound)
{
    const struct {
        const char* name;
        QSize left, right;
    } cases[] = {{"4:3 left, 16:9 right", k43, k169}, {"16:9 left, 4:3 right", k169, k43}};
    for (const auto& c : cases) {
        form1& w = compare(makeDiscClip(c.left), makeDiscClip(c.right));
        ASSERT_EQ(w.VideoCapX3->size(), w.VideoCapX1->size()) << c.name;
        for (int zoomSteps : {0, 2}) {
            for (int i = 0; i < zoomSteps; ++i)
                w.ZoomIn_Click();
            for (VideoCapX* player : {w.VideoCapX1, w.VideoCapX3}) {
                SCOPED_TRACE(QString("%1, %2 zoomed in %3 steps").arg(c.name, player->objectName()).arg(zoomSteps).toStdString());
                const QRect disc = discOnScreen(player);
                ASSERT_FALSE(disc.isEmpty());
                EXPECT_NEAR(disc.width(), disc.height(), 2) << disc.width() << "x" << disc.height();
                EXPECT_NEAR(disc.center().x(), player->width() / 2, 2);
                EXPECT_NEAR(disc.center().y(), player->height() / 2, 2);
            }
        }
    }
}

} // namespace kestrova::test
