#pragma once
// The timer configuration window ("Timer Configuration Panel"); the full window comes with
// capture.
namespace kestrova {

struct SetAutoSeekForm {
    void showModal();
    static SetAutoSeekForm& instance()
    {
        static SetAutoSeekForm window;
        return window;
    }
};

} // namespace kestrova
