#pragma once
// One cycle of what a coach does in a lesson, driven through the main window's own handlers on
// the virtual devices (KESTROVA_TEST_DEVICES=1), and the process figures a long day is judged
// by: resident memory, open file descriptors and threads. Used by soak_bench and by a test.
#include "app/form1.h"
#include "app/services.h"
#include "controls/audiorecorder.h"
#include "controls/videocapx.h"
#include "export/bmporjpg.h"
#include "export/videoexplorer.h"
#include "lessons/moviemaker.h"
#include "lessons/videocllpping.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include <functional>

namespace kestrova::bench {

struct ProcessFigures {
    qint64 residentBytes = 0;
    int fileDescriptors = 0;
    int threads = 0;
};

inline ProcessFigures processFigures()
{
    ProcessFigures f;
    QFile statm("/proc/self/statm");
    if (statm.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = statm.readAll().split(' ');
        if (fields.size() > 1)
            f.residentBytes = fields[1].toLongLong() * 4096;
    }
    // Each listing opens a descriptor of its own, which is not counted.
    f.fileDescriptors = int(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size()) - 1;
    f.threads = int(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    return f;
}

// Serves events until `done` holds or `ms` passed; whether it holds.
inline bool serveUntil(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Serves events for `ms` (the length of something the coach does, such as a second of play).
inline void serveFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

struct LessonCycle {
    form1& w;
    ServiceHooks& hooks;
    QString clip;          // a 1080p clip of at least 120 frames
    QString folder;        // where the cycle's files go; emptied at each cycle's start
    int recordSeconds = 5; // the camera recording's and the lesson's length
    QStringList failures = {}; // steps that did not do what they should, for the caller to report

    void run()
    {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder + "/jpg");
        openClip();
        stepAndPlay();
        compare();
        filmCanister();
        drawAndUndo();
        exportRange();
        recordCamera();
        libraryAndClipCutter();
        lesson();
        hooks.messages.clear();
        hooks.dialogs.clear();
    }

private:
    void check(bool holds, const QString& what)
    {
        if (!holds)
            failures << what;
    }

    void openClip()
    {
        w.Option1[1]->click();
        w.dlg.FileName = clip;
        w.loadNewFile();
        check(w.lastVideoFile == clip, "open the clip");
    }

    void stepAndPlay()
    {
        for (int i = 0; i < 30; ++i)
            w.Faster->click();
        for (int i = 0; i < 30; ++i)
            w.Slower->click();
        w.Pause_Click();
        serveFor(1000);
        if (w.playing)
            w.Pause_Click();
        check(!w.playing, "stop playing");
    }

    void compare()
    {
        w.BrowseOrNot->setChecked(false);   // the file dialog, not the library, chooses the video
        hooks.fileAnswers = {clip};
        w.compare->setChecked(true);
        check(w.VideoCapX3->Visible(), "open a comparison");
        w.compare->setChecked(false);
        check(!w.VideoCapX3->Visible(), "close the comparison");
    }

    void filmCanister()
    {
        w.markin = 0;
        w.markout = 29;
        w.FilmSkipScroll->setValue(50);   // every frame
        w.Option1[0]->click();
        check(w.fsnumframes == 30, "load the Film Canister");
        w.Option1[1]->click();
    }

    void drawAndUndo()
    {
        w.LineMenu_Click();
        emit w.VideoCapX1->MouseDown(1, 0, 300.f, 300.f);
        emit w.VideoCapX1->MouseMove(1, 0, 3000.f, 1500.f);
        emit w.VideoCapX1->MouseUp(1, 0, 3000.f, 1500.f);
        check(w.drawing.Lines[0].Visible, "draw a line");
        w.findChild<QAction*>("ClearLastMenu")->trigger();
        check(!w.drawing.Lines[0].Visible, "undo the line");
    }

    // Exports the marked range with the options window's `choices` ticked.
    void exportAs(const QString& target, QRadioButton* bmporjpg::*kind, QRadioButton* bmporjpg::*format = nullptr)
    {
        w.markin = 0;
        w.markout = 29;
        hooks.fileAnswers = {target};
        hooks.messageAnswers = {vbNo, vbNo, vbNo};
        QTimer::singleShot(0, &w, [kind, format] {
            bmporjpg* options = bmporjpg::instance();
            for (QRadioButton* choice : {options->*kind, format ? options->*format : nullptr})
                if (choice && !choice->isChecked())
                    choice->click();
            options->OKButton->click();
        });
        w.SaveVideo_Click();
        hooks.messageAnswers.clear();
    }

    void exportRange()
    {
        bmporjpg::setOwner(&w);
        exportAs(folder + "/export.avi", &bmporjpg::AVI);
        check(QFile::exists(folder + "/export.avi"), "export to AVI");
        exportAs(folder + "/jpg/take.jpg", &bmporjpg::PictureSequence, &bmporjpg::JPG);
        check(!QDir(folder + "/jpg").isEmpty(), "export to JPG");
    }

    void recordCamera()
    {
        w.Option1[2]->click();
        if (!w.VideoCapX2[0]->Connected()) {
            check(false, "connect the virtual camera");
            return;
        }
        w.RecordTimeLimit->setText(QString(" %1").arg(recordSeconds));
        const QString saved = folder + "/recording.avi";
        hooks.messageAnswers = {vbYes};
        hooks.fileAnswers = {saved};
        w.Direction->click();
        check(serveUntil([&] { return w.lastVideoFile == saved; }, 60000 + recordSeconds * 1000), "record and save");
        hooks.messageAnswers.clear();
        w.Option1[1]->click();
    }

    void libraryAndClipCutter()
    {
        QTimer::singleShot(0, &w, [this] { VideoExplorer::instance().window(&w)->SaveOpen->click(); });
        w.StudentManager_Click();
        w.lastVideoFile = clip;
        QTimer::singleShot(0, &w, [] { videocllpping::instance().exit->click(); });
        w.openClipCutter();
        check(!videocllpping::instance().loaded(), "close the clip cutter");
    }

    void lesson()
    {
        if (w.rec) {
            for (long d = 0; d < w.rec->GetDeviceCount(); ++d)
                if (w.rec->GetDeviceName(d) == "Test Tone")
                    w.rec->SetDevice(d);
        }
        w.UserCodec = "MJPEG Compressor";
        w.LessonFPS = 30;
        hooks.messageAnswers = {vbYes, vbYes};   // end, discard
        QTimer::singleShot(300, &w, [this] { w.PauseLesson->click(); });
        QTimer::singleShot(300 + recordSeconds * 1000, &w, [this] { w.StopLesson->click(); });
        auto* review = new QTimer(&w);
        QObject::connect(review, &QTimer::timeout, &w, [review] {
            if (MovieMaker::loaded() && MovieMaker::instance()->isVisible()) {
                review->deleteLater();
                MovieMaker::instance()->Command2->click();
            }
        });
        review->start(50);
        w.StartLesson_Click();
        check(!w.lessonActive && !QFile::exists(w.lessonfilename), "record and discard a lesson");
        hooks.messageAnswers.clear();
    }
};

} // namespace kestrova::bench
