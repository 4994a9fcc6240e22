// Drawings burnt into exports sit where the screen shows them: the direct road (a new AVI
// recompressed with the drawings over it) and the frame-by-frame JPG pictures put a line and a
// text at the same place and size of the picture, on an HD video fitted to the window after a
// comparison was closed.
#include "drawing/hdform.h"

#include "drawing/textform.h"
#include "export/bmporjpg.h"
#include "support/files.h"
#include "support/greenpixels.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

using namespace kestrova;

namespace {

using test::greenish;

// The box round every green pixel, in fractions of the picture.
QRectF greenBox(const QImage& picture)
{
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (greenish(picture.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    const double w = picture.width(), h = picture.height();
    return QRectF(box.x() / w, box.y() / h, box.width() / w, box.height() / h);
}

QImage firstFrame(const QString& video)
{
    const std::unique_ptr<VideoCapX> probe(createVideoCapX());
    if (probe->OpenFile(video) < 0)
        return QImage();
    probe->SeekToMs(0);
    return probe->CurrentPicture();
}

void expectSameBox(const QRectF& a, const QRectF& b, const char* what)
{
    constexpr double kTolerance = 0.01;   // a hundredth of the picture, for compression fringes
    EXPECT_NEAR(a.left(), b.left(), kTolerance) << what;
    EXPECT_NEAR(a.top(), b.top(), kTolerance) << what;
    EXPECT_NEAR(a.right(), b.right(), kTolerance) << what;
    EXPECT_NEAR(a.bottom(), b.bottom(), kTolerance) << what;
}

class DrawingExport : public test::HdForm {
protected:
    // Runs the export of frames 0..2 with the options window answered by `choose` and OK.
    void exportFrames(std::function<void(bmporjpg&)> choose)
    {
        form->markin = 0;
        form->markout = 2;
        QTimer::singleShot(0, [choose] {
            bmporjpg* options = bmporjpg::instance();
            choose(*options);
            options->OKButton->click();
        });
        form->SaveVideo_Click();
    }

    test::CurrentFolderKept currentFolder;
    QTemporaryDir out;
};

void choose(QRadioButton* option)
{
    if (!option->isChecked())
        option->click();
}

} // namespace

TEST_F(DrawingExport, AviAndJpgPlaceTheDrawingsAlike)
{
    form1& w = openVideo(test::hdClip());
    w.UserCodec = "MJPEG Compressor";
    compareAndClose(w, test::smallClip());
    w.LineMenu_Click();
    drag(w, {w.VideoCapX1->width() * 0.2, w.VideoCapX1->height() * 0.8},
         {w.VideoCapX1->width() * 0.8, w.VideoCapX1->height() * 0.8});
    w.textForm()->PictureText->setPlainText("HELLO");
    w.refreshPicturebox();
    const QRectF onPlayer = greenBox(w.VideoCapX1->CurrentPicture());
    ASSERT_GT(onPlayer.width(), 0.5);

    hooks->fileAnswers = {out.filePath("take.jpg")};
    exportFrames([](bmporjpg& o) {
        choose(o.PictureSequence);
        choose(o.JPG);
    });
    const QImage jpg(out.filePath("take-000.jpg"));
    ASSERT_FALSE(jpg.isNull());

    hooks->fileAnswers = {out.filePath("take.avi")};
    hooks->messageAnswers = {vbNo};   // keep the source open, with its drawings
    exportFrames([](bmporjpg& o) { choose(o.AVI); });
    const QImage avi = firstFrame(out.filePath("take.avi"));
    ASSERT_EQ(avi.size(), QSize(1920, 1080)) << (hooks->messages.isEmpty() ? QString() : hooks->messages.last().text).toStdString();

    expectSameBox(greenBox(jpg), onPlayer, "jpg");
    expectSameBox(greenBox(avi), onPlayer, "avi");
}
