// A recording whose microphone cannot be opened goes on with its pictures and tells the coach,
// once per start and without waiting for an answer, on every road that records: the capture
// panel, Dual Camera Mode, AutoRecord and AutoCoach Mode. Real camera views on the virtual
// cameras record from a scripted microphone that refuses to open, whatever the machine has.
#include "capture/livecapture.h"
#include "support/waiting.h"
#include "app/panelholder.h"
#include "controls/mediacheck.h"
#include "controls/videocapxplayer.h"
#include "support/scriptedsound.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kestrova;

namespace {

const QString kDeadMicrophone = QStringLiteral("Microphone That Does Not Open");
const QString kSoundNotice = test::kNoSoundNotice + "cannot open " + kDeadMicrophone;

// The real camera view, recording from the microphone that does not open whichever one the
// capture panel chooses (it takes the first listed, which depends on the machine).
class ViewOnDeadMicrophone : public VideoCapXPlayer {
public:
    using VideoCapXPlayer::VideoCapXPlayer;
    void setAudioDeviceIndex(long) override
    {
        VideoCapXPlayer::setAudioDeviceIndex(test::microphoneNumber(kDeadMicrophone));
    }
};

class RecordingWithoutSound : public test::LiveCaptureForm {
protected:
    void SetUp() override
    {
        LiveCaptureForm::SetUp();
        microphone.refuseToOpen();
        form1::cameraFactory = [](QWidget* parent) -> VideoCapX* { return new ViewOnDeadMicrophone(parent); };
    }
    qsizetype soundNotices() const
    {
        return std::count_if(hooks->messages.begin(), hooks->messages.end(),
                             [](const ServiceHooks::Message& m) { return m.text.startsWith(kSoundNotice); });
    }
    long framesOf(int c) const
    {
        long a = 0, b = 0, frames = 0, dropped = 0, ms = 0, f = 0;
        form->VideoCapX2[size_t(c)]->GetCaptureStats(a, b, frames, dropped, ms, f);
        return frames;
    }
    void menu(const char* item) { form->findChild<QAction*>(item)->trigger(); }
    QString captureFile() const { return driveRoot() + "/capture.avi"; }
    bool replaying() const
    {
        return form->SStab->Tab() == 1 && form->playing && form->lastVideoFile == captureFile();
    }
    bool recording() const { return form->SStab->Tab() == 2 && form->VideoCapX2[0]->Capturing(); }

    test::ScriptedMicrophone microphone{kDeadMicrophone};
};

} // namespace

// One camera and two: a single notice per start, the recording runs on and keeps its pictures.
TEST_F(RecordingWithoutSound, TheCapturePanelSaysSoOnceAndRecordsThePictures)
{
    for (const bool dual : {false, true}) {
        SCOPED_TRACE(dual ? "Dual Camera Mode" : "one camera");
        ASSERT_TRUE(onFreshCapturePanel(dual));
        form1& w = *form;
        hooks->messages.clear();
        w.Direction->click();
        ASSERT_TRUE(w.VideoCapX2[0]->Capturing()) << w.VideoCapX2[0]->CaptureError().toStdString();
        EXPECT_EQ(soundNotices(), 1);
        ASSERT_TRUE(test::waitUntil([&] { return framesOf(0) > 10 && (!dual || framesOf(1) > 10); }));
        EXPECT_TRUE(w.VideoCapX2[0]->Capturing()) << "the notice does not stop the recording";
        EXPECT_EQ(w.VideoCapX2[1]->Capturing(), dual);
        w.Direction->click();
        ASSERT_TRUE(test::waitUntil([&] { return !w.VideoCapX2[0]->Capturing() && !w.VideoCapX2[1]->Capturing(); }));
        EXPECT_EQ(soundNotices(), 1) << "the end of the recording does not say it again";
        // The file keeps the pictures the monitor counted before the stop.
        const MediaCheck recorded = checkMedia(w.VideoCapX2[0]->RecordedFile());
        EXPECT_GT(recorded.frames, 10);
        EXPECT_FALSE(recorded.hasAudio);
    }
}

TEST_F(RecordingWithoutSound, AutoRecordSaysSoAtEveryRecording)
{
    ASSERT_TRUE(onCapturePanel(false));
    form1& w = *form;
    w.RecordTimeLimit->setText(" 2");
    w.Option1[1]->click();
    menu("AutoRecord");
    for (int cycle = 1; cycle <= 2; ++cycle) {
        SCOPED_TRACE(cycle);
        QFile::remove(captureFile());
        hooks->messages.clear();
        w.Option1[2]->click();
        ASSERT_TRUE(test::waitUntil([&] { return replaying(); })) << "the recording is kept and replayed";
        EXPECT_GT(QFileInfo(captureFile()).size(), 0);
        EXPECT_EQ(soundNotices(), 1);
    }
}

TEST_F(RecordingWithoutSound, AutoCoachSaysSoAtEveryRecordingAndGoesOn)
{
    ASSERT_TRUE(onCapturePanel(false));
    form1& w = *form;
    w.RecordTimeLimit->setText(" 2");
    w.Option1[1]->click();
    hooks->messages.clear();
    menu("AutoCoach");
    for (int cycle = 1; cycle <= 2; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(test::waitUntil([&] { return recording(); }));
        EXPECT_EQ(soundNotices(), cycle);
        ASSERT_TRUE(test::waitUntil([&] { return replaying(); })) << "the recording is kept and replayed";
    }
    QTest::keyClick(&w, Qt::Key_Space);
    EXPECT_FALSE(w.AutoCoach->isChecked());
}
