#pragma once
// The tag replay window's text that start-up sets; the full window comes with the game tags
// and keeps this member.
#include <QString>

namespace kestrova {

struct tagtime {
    QString TagTimeNum;  // lead time in seconds, as text
    void showModal();
    static tagtime& instance()
    {
        static tagtime window;
        return window;
    }
};

} // namespace kestrova
