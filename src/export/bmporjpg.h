#pragma once
// The export options window's members that start-up sets; the full window comes with the
// export and keeps these members.
#include <QString>

namespace kestrova {

struct bmporjpg {
    bool do60FPSVisible = false;  // "Convert Raw Video into 60FPS" is offered
    QString newframeratetxt;      // the frame rate of the open video, as text
    static bmporjpg& instance()
    {
        static bmporjpg window;
        return window;
    }
};

} // namespace kestrova
