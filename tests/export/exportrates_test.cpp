// Exports of fast phone video with the default codec, DV, which keeps only 25 and 29.97 fps:
// each road writes the frames at the rate they were taken with a codec that keeps it, says
// which codec stood in, and the sound, where the road carries it, lasts as long as the pictures.
#include "app/formfixture.h"

#include "export/bmporjpg.h"
#include "support/files.h"
#include "support/testvideo.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace kestrova;

namespace {

const QString kOpenQuestion = "Open the new video file now?";
const QString kSwapNote = "The DV Video Encoder codec cannot keep the frame rate of this video, so the MJPEG "
                          "Compressor codec wrote the new video instead: every frame keeps its time.";

enum class Road { Direct, FrameByFrame, Script };

struct Case {
    const char* label;
    Road road;
    const char* sourceRate;   // of the clip opened, as ffmpeg reads it; a second of it is opened
    double markin, markout;   // frames of the clip opened
    const char* rate;         // r_frame_rate of the export
    int frames;               // written
    const char* codec;        // "mjpeg" where it stood in for DV
};

// "30000/1001" or "60" as a number.
double rateOf(const QString& rate)
{
    const QString denominator = rate.section('/', 1, 1);
    return rate.section('/', 0, 0).toDouble() / (denominator.isEmpty() ? 1 : denominator.toDouble());
}

class ExportRates : public test::StartedForm {
protected:

    // Opens a second of a 160x120 bar-code clip with a tone under it, DV the preferred codec.
    void open(const QString& rate)
    {
        form1& w = form ? *form : start();
        const int frames = int(std::lround(rateOf(rate)));
        w.UserCodec = "DV Video Encoder";
        w.dlg.FileName = test::makeTestClipWithTone({"rates_" + QString(rate).remove('/'), "avi", 160, 120, rate, frames,
                                                     {"-c:v", "mjpeg", "-q:v", "3"}});
        w.loadNewFile();
        ASSERT_EQ(w.numframes, frames);
    }

    // Exports the marked frames on the road; the rate the options window shows is kept in shownRate.
    void exportOn(Road road, const QString& target)
    {
        if (road == Road::FrameByFrame)
            form->FilmSkip->setText("1");
        hooks->fileAnswers = {target};
        QTimer::singleShot(0, [this, road] {
            bmporjpg* options = bmporjpg::instance();
            shownRate = options->frameRate();
            (road == Road::Script ? options->do60FPS : options->AVI)->setChecked(true);
            // The skip, at 1, writes every frame but takes the frame-by-frame road.
            options->ExportWithSkip->setChecked(road == Road::FrameByFrame);
            options->OKButton->click();
        });
        form->SaveVideo_Click();
    }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& m : hooks->messages)
            texts << m.text;
        return texts;
    }

    test::CurrentFolderKept currentFolder;
    QTemporaryDir out;
    double shownRate = 0;
};

} // namespace

TEST_F(ExportRates, EveryRoadKeepsTheSourcesRateAndSaysWhichCodecWrote)
{
    const Case cases[] = {
        {"direct 60", Road::Direct, "60", 10, 24, "60/1", 15, "mjpeg"},
        {"direct 240", Road::Direct, "240", 10, 58, "240/1", 49, "mjpeg"},
        {"frame by frame 60", Road::FrameByFrame, "60", 10, 24, "60/1", 15, "mjpeg"},
        {"frame by frame 240", Road::FrameByFrame, "240", 10, 58, "240/1", 49, "mjpeg"},
        // A rate DV keeps stays with DV, though the writer is given the whole number 30.
        {"frame by frame 29.97", Road::FrameByFrame, "30000/1001", 10, 24, "30000/1001", 15, "dvvideo"},
        // The script shows one picture per field: twice the frames at twice the rate, marks doubled.
        {"script 60", Road::Script, "30", 5, 12, "60/1", 15, "mjpeg"},
        {"script 240", Road::Script, "120", 5, 29, "240/1", 49, "mjpeg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        hooks->messages.clear();
        open(c.sourceRate);
        form->markin = c.markin;
        form->markout = c.markout;
        const QString target = out.filePath(QString(c.label).replace(' ', '_') + ".avi");
        const bool swapped = QString(c.codec) == "mjpeg";
        hooks->messageAnswers = swapped ? QList<int>{vbOK, vbNo} : QList<int>{vbNo};   // the new video stays closed
        exportOn(c.road, target);

        EXPECT_NEAR(shownRate, rateOf(c.sourceRate), 0.01);   // the video's own rate
        const QStringList told = swapped ? QStringList{kSwapNote, kOpenQuestion} : QStringList{kOpenQuestion};
        EXPECT_EQ(messageTexts(), told);
        const test::VideoProbe video = test::probeVideo(target);
        EXPECT_EQ(video.codec, c.codec);
        EXPECT_EQ(video.rate, c.rate);
        EXPECT_EQ(video.frames, c.frames);
        const double fps = rateOf(c.rate);
        const double seconds = c.frames / fps;
        EXPECT_NEAR(test::probeStream(target, "v:0").seconds(), seconds, 0.5 / fps);
        if (swapped && c.road != Road::Script) {
            EXPECT_EQ(test::framesOf(target), test::run(int(c.markin), int(c.markout)));
        }
        if (c.road == Road::Direct) {
            const test::StreamProbe sound = test::probeStream(target, "a:0");
            const double packet = sound.packets > 0 ? sound.seconds() / sound.packets : 0;
            EXPECT_NEAR(sound.seconds(), seconds, std::max(1.0 / fps, packet));
        }
    }
}
