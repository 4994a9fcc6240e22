// A picture keeps its shape wherever it is composed: a 16:9 picture on a 4:3 export or lesson
// frame is letterboxed, never stretched, in every layout; an exported video shows its picture at
// the source's shape through every codec, DV's frame of non-square pixels included.
#include "app/formfixture.h"

#include "capture/codecs.h"
#include "controls/framesource.h"
#include "controls/videowriter.h"
#include "export/bmporjpg.h"
#include "export/exportcanvas.h"
#include "lessons/lessoncomposer.h"

#include "support/files.h"
#include "support/testvideo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace kestrova;
using namespace kestrova::test;

namespace {

constexpr QSize kFourByThree(720, 480);

QImage blackCanvas()
{
    QImage canvas(kFourByThree, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    return canvas;
}

QImage exported(ExportFrameInput in) { return composeExportFrame(in, kFourByThree, true); }

} // namespace

TEST(PictureShape, AWideDiscStaysRoundInExportAndLessonFrames)
{
    const std::unique_ptr<FrameSource> source = openFrameSource(makeWideDiscClip());
    ASSERT_TRUE(source);
    const QImage wide = source->frame(0);
    ASSERT_NEAR(double(wide.width()) / wide.height(), 16.0 / 9, 0.01);
    const QRect left(0, 0, 360, 480), right(360, 0, 360, 480);

    const struct {
        const char* name;
        std::function<QImage()> compose;
        QList<QRect> discsIn;   // each holds one whole disc
    } cases[] = {
        {"export of the left video", [&] {
             ExportFrameInput in;
             in.source = ExportFrameInput::Source::LeftVideo;
             in.left = wide;
             return exported(in);
         }, {QRect(QPoint(), kFourByThree)}},
        {"export side by side", [&] {
             ExportFrameInput in;
             in.source = ExportFrameInput::Source::Comparison;
             in.left = in.right = wide;
             in.layout = ComparisonLayout::SideBySide50;
             return exported(in);
         }, {left, right}},
        {"lesson of one video", [&] {
             QImage canvas = blackCanvas();
             long last1 = -1, last3 = -1;
             LessonComposeInput in;
             in.outputWidth = kFourByThree.width();
             in.leftVideoWidth = wide.width();
             in.leftPicture = [&] { return wide; };
             in.rightPicture = [] { return QImage(); };
             composeLessonFrame(canvas, last1, last3, in);
             return canvas;
         }, {QRect(QPoint(), kFourByThree)}},
        {"lesson side by side", [&] {
             QImage canvas = blackCanvas();
             paintSideBySide(canvas, wide, wide, false, true);
             return canvas;
         }, {left, right}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage frame = c.compose();
        ASSERT_EQ(frame.size(), kFourByThree);
        for (const QRect& area : c.discsIn) {
            const QRect disc = brightBounds(frame.copy(area));
            ASSERT_FALSE(disc.isEmpty());
            EXPECT_NEAR(double(disc.width()) / disc.height(), 1.0, 0.04) << disc.width() << "x" << disc.height();
        }
    }
}

namespace {

// A codec as the codec window offers it: an AVI codec by name, or a Windows Media profile.
struct OfferedCodec {
    QString name;
    bool wmv = false;
};

enum class Road { Direct, FrameByFrame, CustomSize720x480 };

class ExportedShape : public test::StartedForm {
protected:
    // Exports frames 0-2 of the open video as a new AVI with `codec`, at the video's own size on
    // the direct road, or on the frame-by-frame road at the custom size `customSize`.
    void exportWith(const QString& codec, const QString& customSize, const QString& target)
    {
        form->UserCodec = codec;
        form->markin = 0;
        form->markout = 2;
        hooks->fileAnswers = {target};
        hooks->messageAnswers = {vbNo};   // the new video stays closed
        QTimer::singleShot(0, [customSize] {
            bmporjpg* options = bmporjpg::instance();
            options->AVI->setChecked(true);
            options->Check1->setChecked(!customSize.isEmpty());
            if (!customSize.isEmpty())
                options->WidthHeight->setCurrentText(customSize);
            options->OKButton->click();
        });
        form->SaveVideo_Click();
    }

    // The codecs the codec window lists for AVI files, and its first Windows Media profile.
    QList<OfferedCodec> offeredCodecs()
    {
        QList<OfferedCodec> codecs;
        Codecs* window = Codecs::instance(*form);
        for (int i = 1; i < window->AviVideo->count(); ++i)
            codecs.append({window->AviVideo->itemText(i), false});
        if (window->WmvVideo->count() > 1)
            codecs.append({window->WmvVideo->itemText(1), true});
        return codecs;
    }

    // The whole open video exported as the coach does it: File > Save Current Video Selection,
    // Create a New Video File, Set Compression with `codec` chosen and OK, the road's Custom Size
    // (its first entry, the video's own size, for the frame-by-frame road), OK, the file named,
    // and the new video left closed.
    QStringList exportThroughWindow(const OfferedCodec& codec, Road road, const QString& target)
    {
        form->markin = 0;
        form->markout = form->Slider1->maximum();
        hooks->messages.clear();
        hooks->fileAnswers = {target};
        hooks->messageAnswers = codec.wmv ? QList<int>{vbOK, vbNo} : QList<int>{vbNo};
        QTimer::singleShot(0, [this, codec, road] {
            bmporjpg* options = bmporjpg::instance();
            options->AVI->setChecked(true);
            QTimer::singleShot(0, [this, codec] {
                Codecs* window = Codecs::instance(*form);
                (codec.wmv ? window->DoWMV : window->DoAVI)->click();
                QComboBox* list = codec.wmv ? window->WmvVideo : window->AviVideo;
                list->setCurrentIndex(list->findText(codec.name));
                window->OK->click();
            });
            options->Command2->click();
            options->Check1->setChecked(road != Road::Direct);
            if (road == Road::CustomSize720x480)
                options->WidthHeight->setCurrentText("720x480");
            options->OKButton->click();
        });
        form->ExportLibrary->trigger();
        QStringList told;
        for (const auto& m : hooks->messages)
            told << m.text;
        return told;
    }

    test::CurrentFolderKept currentFolder;
    QTemporaryDir out;
};

} // namespace

// A round disc of square pixels stays round as the exported file is shown, its pixels' shape
// applied as the file states it, through every codec on both roads: DV's 720x480 frame of 4:3
// shows a 3:2 picture in bands above and below it, never squeezed across.
TEST_F(ExportedShape, ADiscStaysRoundThroughEveryCodecAndRoad)
{
    start();
    const struct {
        const char* label;
        QSize source;
        const char* customSize;   // empty: the direct road at the video's own size
    } roads[] = {
        {"720x480 direct", {720, 480}, ""},
        {"720x480 at custom size 720x480", {720, 480}, "720x480"},
        {"640x480 at custom size 720x480", {640, 480}, "720x480"},
    };
    for (const auto& road : roads) {
        // A second of 29.97 fps: the rate read from its length is one DV keeps.
        form->dlg.FileName = test::makeDiscClip(road.source, 1, 1, "30000/1001", 30);
        form->loadNewFile();
        ASSERT_EQ(form->numframes, 30);
        for (const QString& codec : videoCompressorNames()) {
            SCOPED_TRACE(std::string(road.label) + " through " + codec.toStdString());
            hooks->messages.clear();
            const QString target = out.filePath("shape.avi");
            exportWith(codec, road.customSize, target);
            QStringList told;
            for (const auto& m : hooks->messages)
                told << m.text;
            ASSERT_EQ(told, QStringList{"Open the new video file now?"});   // written with the codec chosen
            const QRect disc = test::brightBounds(test::firstFrameAsShown(target));
            ASSERT_FALSE(disc.isEmpty());
            EXPECT_NEAR(double(disc.width()) / disc.height(), 1.0, 0.03) << disc.width() << "x" << disc.height();
        }
    }
}

// The same as the coach exports, the codec chosen in the codec window: through every codec it
// offers and every road, from a camera's DV and from square pixels whether or not the file
// states their shape. The codec window lets go of a camera on the writer it is given, and the
// writer stays a writer: the custom size still reaches it, and a DV frame of 720x480 square
// pixels is not taken for one of DV's own.
TEST_F(ExportedShape, ADiscStaysRoundThroughTheCodecWindowsChoices)
{
    start();
    const struct {
        const char* label;
        test::DiscVideo video;
    } sources[] = {
        {"square pixels, shape unstated", {false, false, false}},
        {"square pixels, shape stated", {false, false, true}},
        {"DV 4:3", {true, false, true}},
        {"DV 16:9", {true, true, true}},
    };
    const struct {
        const char* label;
        Road road;
    } roads[] = {
        {"direct", Road::Direct},
        {"frame by frame", Road::FrameByFrame},
        {"custom size 720x480", Road::CustomSize720x480},
    };
    for (const auto& source : sources) {
        form->dlg.FileName = test::makeDiscVideo(source.video);
        form->loadNewFile();
        ASSERT_EQ(form->numframes, 30);
        ASSERT_NEAR(form->video_framerate, 29.97, 0.01);
        for (const OfferedCodec& codec : offeredCodecs()) {
            for (const auto& road : roads) {
                if (codec.wmv && road.road != Road::Direct)
                    continue;   // Windows Media files are written on the direct road only
                SCOPED_TRACE(std::string(source.label) + ", " + road.label + " through " + codec.name.toStdString());
                const QString target = out.filePath(codec.wmv ? "shape.wmv" : "shape.avi");
                const QStringList told = exportThroughWindow(codec, road.road, target);
                ASSERT_EQ(told.value(told.size() - 1), "Open the new video file now?") << told.join("\n").toStdString();
                const QRect disc = test::brightBounds(test::firstFrameAsShown(target));
                ASSERT_FALSE(disc.isEmpty());
                EXPECT_NEAR(double(disc.width()) / disc.height(), 1.0, 0.03) << disc.width() << "x" << disc.height();
            }
        }
    }
}
