// The clip cutter's preview, the Create Movie preview and the lesson review show a 16:9 video at
// its display aspect, with bars where its box has another shape: a disc stays round.
#include "app/formfixture.h"
#include "app/twips.h"
#include "controls/videocapx.h"
#include "controls/videoeditx.h"
#include "lessons/moviemaker.h"
#include "lessons/saveclips.h"
#include "lessons/videocllpping.h"
#include "support/testvideo.h"
#include "support/waiting.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>

using namespace kestrova;
using namespace kestrova::test;

namespace {

// How much wider than high the disc is in the picture, and whether the picture's corner is dark
// (a bar, not a stretched video or the window's background).
struct DiscShape {
    double widthPerHeight = 0;
    bool darkCorner = false;
};

DiscShape discIn(const QImage& picture)
{
    const QRect disc = brightBounds(picture);
    if (disc.isEmpty())
        return {};
    return {double(disc.width()) / disc.height(), qGray(picture.pixel(1, 1)) < 64};
}

class PreviewShape : public StartedForm {
protected:
    void SetUp() override
    {
        StartedForm::SetUp();
        start();
        form->lastVideoFile = makeWideDiscClip();
        cutter().main = form.get();
    }
    void TearDown() override
    {
        saveclips::instance().unload();
        cutter().unload();
        cutter().main = nullptr;
        MovieMaker::unload();
        StartedForm::TearDown();
    }
    static videocllpping& cutter() { return videocllpping::instance(); }
};

} // namespace

TEST_F(PreviewShape, EveryPreviewShowsADiscRound)
{
    ASSERT_FALSE(form->lastVideoFile.isEmpty());
    videocllpping& w = cutter();
    w.Form_Load();
    // One clip of the whole video, as the marks store it.
    w.List2->addItem("disc");
    w.clipInMs[0] = 0;
    w.clipOutMs[0] = 1000;
    w.clipcount = 1;

    w.List2->setCurrentRow(0);
    w.List2_Click();
    ASSERT_FALSE(w.VideoEditX1->isHidden());
    const DiscShape clip = discIn(w.VideoEditX1->grab().toImage());

    saveclips& movie = saveclips::instance();
    movie.numclips = 1;
    movie.Initialize_cliplist();
    movie.previewall_Click();
    const DiscShape all = discIn(movie.VideoEditX1->grab().toImage());

    DiscShape review;
    MovieMaker* maker = MovieMaker::instance();
    QTimer::singleShot(0, maker, [maker, &review] {
        ASSERT_TRUE(waitUntil([maker] { return !maker->VideoCapX1->CurrentPicture().isNull(); }));
        // The review box, beyond which the window is white.
        review = discIn(maker->grab(QRect(0, 0, toPixels(4635), toPixels(3045))).toImage());
        maker->Command3->click();
    });
    maker->review(form->lastVideoFile, QString(), "Lesson");

    const struct {
        const char* preview;
        DiscShape shape;
    } previews[] = {{"clip cutter", clip}, {"Create Movie", all}, {"lesson review", review}};
    for (const auto& p : previews) {
        EXPECT_NEAR(p.shape.widthPerHeight, 1.0, 0.05) << p.preview;
        EXPECT_TRUE(p.shape.darkCorner) << p.preview;
    }
}
