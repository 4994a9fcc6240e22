// The overlay player window: its layers' play, step, speed, size, position and sync over a
// stand-in mixer; the opacity of the mix and the capture over the real mixer.
#include "app/formfixture.h"
#include "support/waiting.h"
#include "app/pictureform.h"
#include "controls/fakevideomixerx.h"
#include "controls/videomixerxplayer.h"
#include "player/overlayplayer.h"
#include "support/filedialogs.h"
#include "support/testvideo.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace kestrova::test {
namespace {

// The mixer at `size`, as the window's layout gives it when the window is laid out for the screen.
void resizeMixer(QWidget* mixer, QSize size)
{
    QResizeEvent resized(size, mixer->size());
    mixer->resize(size);
    QApplication::sendEvent(mixer, &resized);
}

class OverlayWindow : public StartedForm {
protected:
    void SetUp() override
    {
        overlayplayer::mixerFactory = [](QWidget* parent) -> VideoMixerX* { return new FakeVideoMixerX(parent); };
        StartedForm::SetUp();
        start();
        form->lastVideoFile = "/clips/left.avi";
        form->overlaysecondvideo = "/clips/right.avi";
        window = std::make_unique<overlayplayer>(*form);
        // Places in the mixer's pixels then read as the window's design units.
        resizeMixer(window->vmx, QSize(720, 480));
    }
    void TearDown() override
    {
        window.reset();
        StartedForm::TearDown();
        overlayplayer::mixerFactory = nullptr;
    }

    FakeVideoMixerX& mixer() { return *static_cast<FakeVideoMixerX*>(window->vmx); }
    bool showsStop(const QPushButton* control) { return samePicture(control->icon(), form->pictureForm()->StopImage); }
    // The calls since the last look.
    QStringList calls() { return std::exchange(mixer().calls, {}); }

    std::unique_ptr<overlayplayer> window;
};

TEST_F(OverlayWindow, LoadPlaysBothLayersAtHalfRateTheRightTranslucentOverTheLeft)
{
    EXPECT_EQ(window->windowTitle(), "Overlay Videos");
    EXPECT_EQ(calls().filter(QRegularExpression("^(?!ModifyPosition)")),
              (QStringList{"Init", "AddVideoLayer(/clips/left.avi, 0)", "AddVideoLayer(/clips/right.avi, 0)",
                           "ModifyAlpha(1, 0.3000000119)", "Run", "VLStart(0)", "VLStart(1)", "VLSetRate(0, 0.5)",
                           "VLSetRate(1, 0.5)"}));
    EXPECT_EQ(mixer().layers[0].place, QRectF(0, 0, 670, 430));
    EXPECT_EQ(mixer().layers[1].place, QRectF(30, 10, 670, 430));
    EXPECT_EQ(window->Vlspeed->text(), "0.5");
    EXPECT_EQ(window->vl2speed->text(), "0.5");
    for (QPushButton* b : {window->leftstatus, window->rightstatus, window->Both_play_stop})
        EXPECT_TRUE(showsStop(b)) << b->objectName().toStdString();
    EXPECT_EQ(window->Transright->value(), 3);
}

// The left layer is fitted into the same box as the right one, whatever its video's size: an HD
// video is shown whole, not its top-left corner at its own size.
TEST_F(OverlayWindow, AnHdLeftLayerIsFittedAsTheRightOneIs)
{
    overlayplayer::mixerFactory = [](QWidget* parent) -> VideoMixerX* {
        auto* mixer = new FakeVideoMixerX(parent);
        mixer->script.width = 1920;
        mixer->script.height = 1080;
        return mixer;
    };
    overlayplayer hd(*form);
    resizeMixer(hd.vmx, QSize(720, 480));
    const auto& layers = static_cast<FakeVideoMixerX*>(hd.vmx)->layers;
    EXPECT_EQ(layers[0].place, QRectF(0, 0, 670, 430));
    EXPECT_EQ(layers[1].place, QRectF(30, 10, 670, 430));
}

// Every captioned button of the shown window is wide enough for its caption, and no button lies
// over another.
TEST_F(OverlayWindow, NoButtonLiesOverAnother)
{
    window->show();
    const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const QPushButton* b = buttons[i];
        if (!b->text().isEmpty()) {
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width()) << b->text().toStdString();
        }
        for (qsizetype j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(b->geometry().intersects(buttons[j]->geometry()))
                << b->objectName().toStdString() << " / " << buttons[j]->objectName().toStdString();
    }
}

TEST_F(OverlayWindow, PlayingLayersChangeSpeedStoppedLayersStep36Ms)
{
    calls();
    for (int i = 0; i < 6; ++i)
        window->Faster_Click();
    EXPECT_EQ(window->Vlspeed->text(), "1");
    EXPECT_EQ(calls().filter("VLSetRate").size(), 5);

    window->rightstatus_Click();   // the right layer stops
    EXPECT_FALSE(showsStop(window->rightstatus));
    mixer().layers[1].positionMs = 1000;
    calls();
    window->Command3_Click();
    window->Command2_Click();
    window->Command2_Click();
    EXPECT_EQ(calls(), (QStringList{"VLSeek(1, -1)", "VLSeek(1, 1036)", "VLPause(1)", "VLSeek(1, -1)", "VLSeek(1, 1000)",
                                    "VLPause(1)", "VLSeek(1, -1)", "VLSeek(1, 964)", "VLPause(1)"}));
    EXPECT_EQ(window->vl2speed->text(), "0.5");
    window->rightstatus_Click();
    EXPECT_TRUE(showsStop(window->rightstatus));
    EXPECT_TRUE(mixer().layers[1].playing);
}

TEST_F(OverlayWindow, SizeButtonsKeepTheLayersPositionAndOpacityFollowsTheFader)
{
    window->HScroll2->setValue(-5);
    window->VScroll2->setValue(7);
    window->leftzoomin_Click();
    EXPECT_EQ(mixer().layers[0].place, QRectF(-50, 70, 670, 455));
    window->leftzoomout_Click();
    window->leftzoomout_Click();   // at 720: nothing more
    EXPECT_EQ(mixer().layers[0].place, QRectF(-50, 70, 720, 480));
    window->zoomoutright_Click();  // the right layer's count starts at 720
    EXPECT_EQ(mixer().layers[1].place, QRectF(30, 10, 720, 480));
    window->HScroll1->setValue(100);
    EXPECT_EQ(mixer().layers[1].place, QRectF(1000, 10, 720, 480));
    window->Transright->setValue(7);
    EXPECT_FLOAT_EQ(mixer().layers[1].alpha, 0.7f);
}

// Places and sizes are the mixer's design units, 720 x 480 filling it at any size: when the
// window is laid out smaller each layer keeps its place and size in proportion, and size and
// position steps stay in proportion too.
TEST_F(OverlayWindow, LayersKeepTheirProportionAtAnyMixerSize)
{
    resizeMixer(window->vmx, QSize(360, 300));
    EXPECT_EQ(mixer().layers[0].place, QRectF(0, 0, 335, 268.75));
    EXPECT_EQ(mixer().layers[1].place, QRectF(15, 6.25, 335, 268.75));
    window->leftzoomin_Click();
    window->HScroll2->setValue(-5);
    EXPECT_EQ(mixer().layers[0].place, QRectF(-25, 0, 335, 284.375));
    window->zoomoutright_Click();
    window->VScroll1->setValue(4);
    EXPECT_EQ(mixer().layers[1].place, QRectF(15, 25, 360, 300));
}

TEST_F(OverlayWindow, SyncRestartsBothWithTheirOffsetWhicheverLayerEnds)
{
    mixer().layers[0].positionMs = 1200;
    mixer().layers[1].positionMs = 1600;
    window->Sync_Click();
    EXPECT_EQ(window->syncOn, -1);
    for (long ended : {0L, 1L}) {
        SCOPED_TRACE(ended);
        calls();
        mixer().finishLayer(ended);
        EXPECT_EQ(calls(), (QStringList{"VLStop(1)", "VLSeek(1, 400)", "VLSeek(0, 0)", "VLStart(0)", "VLStart(1)"}));
        EXPECT_EQ(mixer().layers[0].positionMs, 0);
        EXPECT_EQ(mixer().layers[1].positionMs, 400);
    }
    // Without sync each layer loops by itself.
    window->StopSync_Click();
    calls();
    mixer().finishLayer(1);
    EXPECT_EQ(calls(), (QStringList{"VLSeek(1, 0)", "VLStart(1)"}));
}

TEST_F(OverlayWindow, BothButtonStopsBothThenRestartsThemFromTheirBeginnings)
{
    window->Both_play_stop_Click();
    EXPECT_FALSE(mixer().layers[0].playing);
    EXPECT_FALSE(mixer().layers[1].playing);
    EXPECT_FALSE(showsStop(window->leftstatus));
    mixer().layers[0].positionMs = 900;
    window->Both_play_stop_Click();
    EXPECT_TRUE(mixer().layers[0].playing && mixer().layers[1].playing);
    EXPECT_EQ(mixer().layers[0].positionMs, 0);
    EXPECT_TRUE(showsStop(window->Both_play_stop));
    EXPECT_EQ(window->leftStatus, 1);
    EXPECT_EQ(window->rightStatus, 1);
}

// Both layers' position bars are labelled at their ends.
TEST_F(OverlayWindow, PositionBarsAreLabelled)
{
    QStringList texts;
    for (const QLabel* label : window->findChildren<QLabel*>())
        texts << label->text();
    for (const char* text : {"L", "R", "Position", "U", "D"})
        EXPECT_EQ(texts.count(text), 2) << text;
}

TEST_F(OverlayWindow, CaptureRestartsBothLayersAndEveryCloseReleasesTheMixer)
{
    window->SaveOverlay_Click();   // cancelled: nothing changes
    EXPECT_TRUE(mixer().captureFile.isEmpty());
    ASSERT_EQ(hooks->dialogs.size(), 1);
    EXPECT_EQ(hooks->dialogs[0].filter, "AVI files (*.avi)|*.avi");

    mixer().layers[0].positionMs = 700;
    mixer().layers[1].positionMs = 1100;
    window->Sync_Click();
    QTemporaryDir out;
    const QString mix = out.filePath("mix.avi");
    hooks->fileDialogDriver = [&](QFileDialog& dialog) {
        dialog.setDirectory(out.path());
        typeAndAccept(dialog, "mix");   // the dialog adds ".avi"
    };
    calls();
    window->SaveOverlay_Click();
    EXPECT_EQ(mixer().captureFile, mix);
    EXPECT_EQ(mixer().capturedCompressor, "DV");
    const QStringList seen = calls();
    EXPECT_LT(seen.indexOf("VLSeek(0, 0)"), seen.indexOf("StartCapture(" + mix + ")"));
    EXPECT_LT(seen.indexOf("VLSeek(1, 0)"), seen.indexOf("StartCapture(" + mix + ")"));
    EXPECT_EQ(window->CaptureStatus->text(), "Saving In Progress...Click Stop Capture to End");
    window->Stop_Click();
    EXPECT_TRUE(mixer().captureFile.isEmpty());
    EXPECT_EQ(window->CaptureStatus->text(), "Your Capture is Complete!");

    // EXIT stops the capture and both layers; the close box and Escape release the mixer too.
    window->show();
    window->exit_form_Click();
    EXPECT_TRUE(calls().endsWith("Cleanup"));
    for (int key : {0, int(Qt::Key_Escape)}) {
        overlayplayer again(*form);
        again.show();
        auto& fake = *static_cast<FakeVideoMixerX*>(again.vmx);
        key ? QTest::keyClick(&again, Qt::Key_Escape) : void(again.close());
        EXPECT_EQ(fake.calls.last(), "Cleanup") << key;
    }
}

// Over the real mixer, on frame-index clips; both clips have the size of the box their layers
// are placed in, so the mix is the weighted sum of the two frames without scaling.
class OverlayMix : public StartedForm {
protected:
    void SetUp() override
    {
        StartedForm::SetUp();
        start();
        form->lastVideoFile = makeTestClip({"overlay_left_box", "avi", 670, 430, "25", 50, {"-c:v", "mjpeg", "-q:v", "2"}});
        form->overlaysecondvideo =
            makeTestClip({"overlay_right", "avi", 670, 430, "10", 30, {"-c:v", "mjpeg", "-q:v", "2"}});
    }
    static QImage frameOf(const QString& path, qint64 index) { return openFrameSource(path)->frame(index); }
};

TEST_F(OverlayMix, TheRightLayerIsBlendedOverTheLeftByTheFader)
{
    overlayplayer window(*form);
    resizeMixer(window.vmx, QSize(720, 480));   // a pixel a design unit
    auto* mixer = qobject_cast<VideoMixerXPlayer*>(window.vmx);
    ASSERT_NE(mixer, nullptr);
    window.leftstatus_Click();
    window.rightstatus_Click();
    mixer->VLSeek(window.leftLayerId, 200);    // frame 5
    mixer->VLSeek(window.rightLayerId, 1200);  // frame 12
    const QImage bottom = frameOf(form->lastVideoFile, 5);
    const QImage top = frameOf(form->overlaysecondvideo, 12);
    const QPoint topAt(30, 10);
    for (const int fader : {3, 5, 10, 1}) {
        SCOPED_TRACE(fader);
        window.Transright->setValue(fader);
        const double alpha = fader / 10.0;
        const QImage mix = mixer->mixedPicture();
        int worst = 0;
        // Inside the overlap and where the right layer covers only the background.
        for (const QPoint p : {QPoint(40, 20), QPoint(100, 5 + 10), QPoint(319, 239), QPoint(400, 300), QPoint(200, 120), QPoint(605, 435)}) {
            const QRgb below = QRect(0, 0, 670, 430).contains(p) ? bottom.pixel(p) : qRgb(0, 0, 0);
            const QRgb over = top.pixel(p - topAt);
            auto blend = [&](int o, int b) { return int(std::lround(o * alpha + b * (1 - alpha))); };
            const QRgb got = mix.pixel(p);
            worst = std::max({worst, std::abs(qRed(got) - blend(qRed(over), qRed(below))),
                              std::abs(qGreen(got) - blend(qGreen(over), qGreen(below))),
                              std::abs(qBlue(got) - blend(qBlue(over), qBlue(below)))});
        }
        EXPECT_LE(worst, 2);
    }
    // The bar code rows of both frames show through at full opacity of the right layer.
    window.Transright->setValue(10);
    EXPECT_EQ(readFrameIndex(mixer->mixedPicture().copy(30, 10, 670, 430)), 12);
}

TEST_F(OverlayMix, ClosingTheWindowWhileItCapturesLeavesACompleteFile)
{
    QTemporaryDir out;
    const QString file = out.filePath("overlay mix.avi");
    {
        overlayplayer window(*form);
        window.show();
        hooks->fileAnswers << file;
        window.SaveOverlay_Click();
        auto* mixer = qobject_cast<VideoMixerXPlayer*>(window.vmx);
        ASSERT_NE(mixer, nullptr);
        ASSERT_TRUE(waitUntil([&] { return mixer->capturedFrames() >= 20; }));
        window.close();   // the close box: no Stop Capture
    }
    const QString text = runAndRead("ffprobe", {"-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                                                "stream=codec_name,width,height,nb_read_frames", "-of", "default=nw=1", file});
    EXPECT_TRUE(text.contains("codec_name=dvvideo")) << text.toStdString();
    EXPECT_TRUE(text.contains("width=720")) << text.toStdString();
    const int frames = text.section("nb_read_frames=", 1).trimmed().toInt();
    // The 20 frames handed over before the close and any after, conformed to DV's rate.
    EXPECT_GE(frames, 19);
}

} // namespace
} // namespace kestrova::test
