#pragma once
// A main window started the way the program starts it, with an empty settings store and test
// hooks answering every message box (so nothing waits for a person).
#include "app/form1.h"
#include "app/paths.h"
#include "app/services.h"
#include "app/settings.h"
#include "app/standins.h"
#include "controls/fakevideocapx.h"
#include "player/positionslider.h"
#include "support/devicenames.h"

#include <QComboBox>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <utility>

namespace kestrova::test {

inline void clearSettings()
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "Kestrova", "Kestrova");
    store.clear();
    store.sync();
}

inline QString dataFolder() { return driveRoot() + "/VantrelData1"; }

// What the camera views of the next window offer: one camera with one input and one format
// unless a test says otherwise. Both views list the same devices, as real views do.
inline FakeVideoCapX::CameraScript& cameraScript()
{
    static FakeVideoCapX::CameraScript script;
    return script;
}

inline FakeVideoCapX::CameraScript oneCamera()
{
    FakeVideoCapX::CameraScript script;
    script.videoDevices = {"Test Camera"};
    script.audioDevices = {"Test Microphone"};
    script.inputs = {"Camera"};
    script.formats = {{640, 480, "30", "yuyv422"}};
    return script;
}

class StartedForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearSettings();
        hooks = &installServiceHooks();
        standIns() = StandIns{};
        cameraScript() = oneCamera();
        form1::cameraFactory = [](QWidget* parent) -> VideoCapX* {
            auto* view = new FakeVideoCapX(parent);
            view->camera = cameraScript();
            return view;
        };
    }
    void TearDown() override
    {
        form.reset();
        removeServiceHooks();
        form1::cameraFactory = nullptr;
    }
    // The camera views of the started window.
    FakeVideoCapX& camera(int c) { return *static_cast<FakeVideoCapX*>(form->VideoCapX2[c]); }
    // Changes what both views offer, as when devices come and go.
    void setCameras(const FakeVideoCapX::CameraScript& script)
    {
        for (int c = 0; c < 2; ++c)
            camera(c).camera = script;
    }
    form1& start()
    {
        form = std::make_unique<form1>();
        form->Form_Load();
        return *form;
    }
    // The operations the stand-ins saw since the last call.
    QStringList takeCalls() { return std::exchange(standIns().calls, {}); }

    ServiceHooks* hooks = nullptr;
    std::unique_ptr<form1> form;
};

// A started window on the virtual test devices with the real camera views and players.
class VirtualDevicesForm : public StartedForm {
protected:
    void SetUp() override
    {
        qputenv("KESTROVA_TEST_DEVICES", "1");
        StartedForm::SetUp();
        form1::cameraFactory = nullptr;
    }
    void TearDown() override
    {
        StartedForm::TearDown();
        qunsetenv("KESTROVA_TEST_DEVICES");
    }
    // Stores camera 1's device (and camera 2's, when named) for the capture panel to connect:
    // the virtual cameras come after whatever cameras the machine has.
    static void chooseCameras(const QString& first, const QString& second = QString())
    {
        writeSetting("camera1Index", QString::number(cameraNumber(first)));
        if (!second.isEmpty())
            writeSetting("camera2Index", QString::number(cameraNumber(second)));
    }
    // The device camera `c` of the started window is connected to, by name.
    QString cameraShown(int c) const { return form->cams->itemText(form->camDevice[size_t(c)]); }
};

// What the analysis player shows and has done: the left slider, the frame the left player
// shows, play, direction, and the titles of the file dialogs shown.
struct PlayerState {
    int slider = 0;
    int shownFrame = 0;
    bool playing = false;
    bool forward = true;
    QStringList dialogs;
    int zoom = 1;   // zoomLevel
    bool operator==(const PlayerState&) const = default;
};

inline void PrintTo(const PlayerState& s, std::ostream* os)
{
    *os << "{slider " << s.slider << ", frame " << s.shownFrame << (s.playing ? ", playing" : ", stopped")
        << (s.forward ? ", forward" : ", backward") << ", dialogs [" << s.dialogs.join(", ").toStdString() << "], zoom " << s.zoom << "}";
}

// The change a command makes to the player, for tables of commands.
enum class PlayerEffect { None, StepForward, StepBack, StartPlay, Reverse, OpenDialog, ZoomIn, ZoomOut };

// 300 frames at 29.97 fps.
inline const FakeVideoCapX::Script kTestClip{300, 10010, 320, 240};

// A started window whose players are scripted stand-ins, so a video "opens" from any name.
class FormWithVideo : public StartedForm {
protected:
    void SetUp() override
    {
        form1::playerFactory = [](QWidget* parent) -> VideoCapX* { return new FakeVideoCapX(parent); };
        StartedForm::SetUp();
    }
    void TearDown() override
    {
        StartedForm::TearDown();
        form1::playerFactory = nullptr;
    }

    FakeVideoCapX& left() { return *static_cast<FakeVideoCapX*>(form->VideoCapX1); }
    FakeVideoCapX& right() { return *static_cast<FakeVideoCapX*>(form->VideoCapX3); }

    // Opens a video in the left player as the open dialog's choice would.
    void open(const QString& path)
    {
        left().script = kTestClip;
        form->dlg.FileName = path;
        form->loadNewFile();
    }
    // A started window with a video open on Video Analysis; the stand-ins' calls so far are dropped.
    form1& startWithVideo()
    {
        form1& w = start();
        open(driveRoot() + "/swing.avi");
        EXPECT_EQ(w.lastVideoFile, driveRoot() + "/swing.avi");
        takeCalls();
        return w;
    }

    PlayerState playerState()
    {
        QStringList titles;
        for (const ServiceHooks::Dialog& d : hooks->dialogs)
            titles << d.title;
        return {form->Slider1->value(), int(left().CurrentFrame()), form->playing, form->forwardMotion, titles,
                form->zoomLevel};
    }
    // Stopped at frame 10, forward, no dialog shown yet.
    void readyAtFrameTen()
    {
        form->stopPlayback();
        form->imagereset_Click();
        form->forwardMotion = true;
        form->Slider1->setValue(10);
        form->Slider1_Scroll();
        hooks->dialogs.clear();
        takeCalls();
    }
    static PlayerState after(PlayerState s, PlayerEffect effect)
    {
        switch (effect) {
        case PlayerEffect::None: break;
        case PlayerEffect::StepForward: ++s.slider; ++s.shownFrame; break;
        case PlayerEffect::StepBack: --s.slider; --s.shownFrame; break;
        case PlayerEffect::StartPlay: s.playing = true; break;
        case PlayerEffect::Reverse: s.forward = !s.forward; break;
        case PlayerEffect::OpenDialog: s.dialogs << "Open video file or picture file"; break;
        // Zoom levels skip 0: one step from 1 down is -1, from -1 up is 1.
        case PlayerEffect::ZoomIn: s.zoom = s.zoom == -1 ? 1 : s.zoom + 1; break;
        case PlayerEffect::ZoomOut: s.zoom = s.zoom == 1 ? -1 : s.zoom - 1; break;
        }
        return s;
    }
};

} // namespace kestrova::test
