// The codec choice window on a started main window with the real movie writer: its lists, the
// choices it applies to the writer, OK, Cancel and the close box, and the stored preferred codec.
#include "app/formfixture.h"
#include "app/panelholder.h"
#include "app/settings.h"
#include "capture/codecs.h"
#include "controls/videocapx.h"
#include "lessons/moviemaker.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace kestrova;

namespace {

// The prompt in row 0 is part of the result, so expected lists have to start with it.
QStringList entries(const QComboBox* list)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all << list->itemText(i);
    return all;
}

class CodecWindow : public test::StartedForm {
protected:
    VideoCapX& writer() { return *MovieMaker::instance()->VideoCapX1; }
    // -1 is also the index the writer holds when no codec is chosen, so pass a name the writer
    // lists, or a comparison with an unset writer would succeed.
    long writerCodec(const QString& name)
    {
        for (long i = 0; i < writer().VideoCompressorCount(); ++i)
            if (writer().VideoCompressorName(i) == name)
                return i;
        return -1;
    }
    // Shows the window modally and lets `use` work it while it is up.
    void showAnd(const std::function<void(Codecs&)>& use)
    {
        // Queued before showCodecs() because that call blocks until the window closes; the timer
        // then fires inside the window's own event loop. The lambda holds a copy of `use`, and the
        // locals that `use` captures by reference stay alive because the caller is still blocked.
        // `use` has to end by closing the window, or the call does not return.
        QTimer::singleShot(0, form.get(), [this, use] { use(*Codecs::instance(*form)); });
        form->showCodecs();
    }
};

} // namespace

TEST_F(CodecWindow, ListsTheWritersCodecsAndKeepsThePreferredOneOnOk)
{
    form1& w = start();
    w.UserCodec = "DV Video Encoder";
    // With the writer holding no codec, the DV entry selected below can only come from UserCodec,
    // and the index checked after OK only from the window.
    writer().setVideoCompressorIndex(-1);
    showAnd([&](Codecs& c) {
        EXPECT_EQ(c.windowTitle(), "Select A Video Codec for Final Compression");
        EXPECT_EQ(entries(c.AviVideo),
                  (QStringList{"(Select a Codec for AVI Formats)", "Uncompressed (RAW) Video", "DV Video Encoder"}));
        QStringList audio{"(Select an Audio Codec for AVI)"};
        for (long i = 0; i < writer().AudioCompressorCount(); ++i)
            audio << writer().AudioCompressorName(i);
        EXPECT_EQ(entries(c.AviAudio), audio);
        EXPECT_EQ(c.WmvVideo->itemText(0), "(Select a Codec for Windows Media Formats)");
        EXPECT_EQ(c.WmvVideo->count(), 1 + writer().WmvProfileCount());
        EXPECT_EQ(c.AviVideo->currentText(), "DV Video Encoder");
        EXPECT_TRUE(c.DoAVI->isChecked());
        EXPECT_TRUE(c.DoWMV->isEnabled());
        EXPECT_FALSE(c.WmvVideo->isEnabled());
        // Row 0 is the prompt, so row 1 stands for the writer's audio compressor 0.
        c.AviAudio->setCurrentIndex(1);
        c.OK->click();
    });
    EXPECT_TRUE(hooks->messages.isEmpty());
    EXPECT_FALSE(w.CodecsCanceled);
    EXPECT_TRUE(w.DoAVI);
    EXPECT_EQ(w.msDVIndex, -1);
    EXPECT_EQ(writer().VideoCompressorIndex(), writerCodec("DV Video Encoder"));
    EXPECT_EQ(writer().AudioCompressorIndex(), 0);
    EXPECT_EQ(writer().WmvProfileIndex(), -1);
    EXPECT_EQ(readSetting("preferredCodec"), "DV Video Encoder");

    // Uncompressed is applied but not kept as the preferred codec.
    writeSetting("preferredCodec", "MJPEG Compressor");
    // The stored setting now differs from UserCodec, so a write by this OK, of either name, would
    // show.
    showAnd([](Codecs& c) {
        // Row 1 is the uncompressed entry, which reaches the writer as index -1, the same value as
        // no codec.
        c.AviVideo->setCurrentIndex(1);
        c.OK->click();
    });
    EXPECT_EQ(writer().VideoCompressorIndex(), -1);
    EXPECT_EQ(w.UserCodec, "DV Video Encoder");
    EXPECT_EQ(readSetting("preferredCodec"), "MJPEG Compressor");
}

TEST_F(CodecWindow, WmvChoicesReachTheWriterAndCancelKeepsThem)
{
    form1& w = start();
    showAnd([&](Codecs& c) {
        c.DoWMV->click();
        ASSERT_EQ(hooks->messages.size(), 1);
        EXPECT_EQ(hooks->messages[0].text,
                  "This is a new feature that is under development. It may not work with all video files.\n"
                  "If you are unable to create WMV files please select an AVI codec instead.");
        // Switching to WMV puts both AVI lists back on their prompts, which is why the writer's
        // two compressor indices read -1 below.
        EXPECT_EQ(c.AviVideo->currentIndex(), 0);
        EXPECT_EQ(c.AviAudio->currentIndex(), 0);
        EXPECT_FALSE(c.aviFrame->isEnabled());
        EXPECT_TRUE(c.WmvVideo->isEnabled());
        // Less the prompt row, row 2 is profile 1. The writer has it at once, before any button is
        // pressed.
        c.WmvVideo->setCurrentIndex(2);
        EXPECT_EQ(writer().WmvProfileIndex(), 1);
        EXPECT_EQ(writer().VideoCompressorIndex(), -1);
        EXPECT_EQ(writer().AudioCompressorIndex(), -1);
        c.Cancel->click();
    });
    // Cancel only raises this flag: the format and the profile already applied are not rolled
    // back.
    EXPECT_TRUE(w.CodecsCanceled);
    EXPECT_FALSE(w.DoAVI);
    EXPECT_EQ(writer().WmvProfileIndex(), 1);

    // The next showing starts at AVI again, with the lists as they were left; WMV at its first
    // entry gives no codec at all.
    showAnd([&](Codecs& c) {
        EXPECT_TRUE(c.DoAVI->isChecked());
        // The flag was still true after the last showing, so opening the window is what clears it.
        EXPECT_FALSE(w.CodecsCanceled);
        EXPECT_EQ(c.WmvVideo->currentIndex(), 0);
        c.DoWMV->click();
        c.OK->click();
    });
    EXPECT_FALSE(w.DoAVI);
    EXPECT_EQ(writer().VideoCompressorIndex(), -1);
    EXPECT_EQ(writer().AudioCompressorIndex(), -1);
    EXPECT_EQ(writer().WmvProfileIndex(), -1);

    // The close box unloads the window without counting as Cancel.
    showAnd([](Codecs& c) { c.close(); });
    EXPECT_FALSE(w.CodecsCanceled);
    // The unloading may finish in a queued event, so the event loop gets a turn before loaded() is
    // asked.
    QTest::qWait(0);
    EXPECT_FALSE(Codecs::loaded());
}

TEST_F(CodecWindow, OnTheCapturePanelOnlyAviIsOfferedAndTheCaptureFileKeepsItsFolder)
{
    form1& w = start();
    w.Option1[2]->click();
    // The name starts as .wmv so that the change to .avi, seen while the window is up, is the work
    // of opening it.
    w.RecFilename->setText(driveRoot() + "/Ann/take one.wmv");
    showAnd([&](Codecs& c) {
        EXPECT_FALSE(c.DoWMV->isEnabled());
        // Here the list opens on the uncompressed entry, not on the prompt in row 0.
        EXPECT_EQ(c.AviVideo->currentIndex(), 1);
        EXPECT_EQ(w.RecFilename->text(), driveRoot() + "/Ann/take one.avi");
        // A click on the disabled button would do nothing, while setChecked() still switches it
        // and emits its toggle signal.
        c.DoWMV->setChecked(true);   // the format chosen from code
        EXPECT_EQ(w.RecFilename->text(), driveRoot() + "/Ann/take one.wmv");
        c.OK->click();
    });
    EXPECT_FALSE(w.DoAVI);
}
