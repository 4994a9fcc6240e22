#pragma once
// The audio trigger monitor window ("Audio Trigger Monitor") as far as the frame drives it;
// the full window comes with capture and keeps these members.
namespace kestrova {

struct AudioForm {
    void monitorSound();   // starts the monitor as its Record button does
    void stopMonitor();    // stops the audio recorder and the monitor
    void showModal();
    static AudioForm& instance()
    {
        static AudioForm window;
        return window;
    }
};

} // namespace kestrova
