#pragma once
// The started window with real camera views on the virtual test devices, live on the capture
// panel, and what its recordings say beside the sound they may lack.
#include "app/formfixture.h"

#include <QAction>
#include <QPushButton>

namespace kestrova::test {

// How the notice of a recording that records no sound begins. The capture panel records from the
// first microphone listed, which on some machines cannot be opened (no sound server answering).
inline const QString kNoSoundNotice = QStringLiteral("The sound cannot be recorded: ");

// The texts of the messages shown so far, without the notice of a recording that has no sound.
inline QStringList saidBesideSound(const ServiceHooks& hooks)
{
    QStringList said;
    for (const ServiceHooks::Message& m : hooks.messages)
        if (!m.text.startsWith(kNoSoundNotice))
            said << m.text;
    return said;
}

class LiveCaptureForm : public VirtualDevicesForm {
protected:
    // Test Camera A live on the capture panel (and Test Camera B as camera 2 when `dual`).
    bool onCapturePanel(bool dual)
    {
        form1& w = start();
        chooseCameras("Test Camera A", "Test Camera B");
        if (dual)
            w.DualCam->trigger();
        w.Option1[2]->click();
        return w.VideoCapX2[0]->Connected() && cameraShown(0) == "Test Camera A"
               && w.VideoCapX2[1]->Connected() == dual && (!dual || cameraShown(1) == "Test Camera B");
    }
    // The same from a new window and cleared settings, for a test that runs one case after another.
    bool onFreshCapturePanel(bool dual)
    {
        form.reset();
        clearSettings();
        return onCapturePanel(dual);
    }
};

} // namespace kestrova::test
