// A recording whose room on the disk cannot be shared with the program's other windows and tools
// (the session's runtime folder is open to other users) goes on, and the capture panel says so
// once in the run, without waiting for an answer.
#include "capture/livecapture.h"
#include "support/waiting.h"

#include <QFile>
#include <QTemporaryDir>

using namespace kestrova;

namespace {

class RoomNotShared : public test::LiveCaptureForm {
protected:
    void SetUp() override
    {
        LiveCaptureForm::SetUp();
        ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                              | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                              | QFileDevice::ExeOther));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    void TearDown() override
    {
        qputenv("XDG_RUNTIME_DIR", previousRuntime);
        LiveCaptureForm::TearDown();
    }
    qsizetype roomNotices() const
    {
        return std::count_if(hooks->messages.begin(), hooks->messages.end(), [](const ServiceHooks::Message& m) {
            return m.text.contains("cannot keep room on the disk") && m.text.contains("open to other users");
        });
    }
    long frames() const
    {
        long a = 0, b = 0, frames = 0, dropped = 0, ms = 0, f = 0;
        form->VideoCapX2[0]->GetCaptureStats(a, b, frames, dropped, ms, f);
        return frames;
    }

    const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir runtime;
};

} // namespace

TEST_F(RoomNotShared, TheCapturePanelSaysSoOnceInTheRun)
{
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(onFreshCapturePanel(false));
        form1& w = *form;
        w.Direction->click();
        ASSERT_TRUE(w.VideoCapX2[0]->Capturing()) << w.VideoCapX2[0]->CaptureError().toStdString();
        EXPECT_EQ(roomNotices(), 1);
        ASSERT_TRUE(test::waitUntil([&] { return frames() > 3; })) << "the notice does not stop the recording";
        w.Direction->click();
        ASSERT_TRUE(test::waitUntil([&] { return !w.VideoCapX2[0]->Capturing(); }));
    }
}
