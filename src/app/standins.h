#pragma once
// Operations of subsystems that have not landed yet stand in with minimal bodies. While test
// hooks are installed they note each call here, so a test sees which operation a menu item, a
// key or a panel switch reached.
#include <QStringList>

namespace kestrova {

struct StandIns {
    QStringList calls;
};

// The one record; tests reset it before they start a window.
StandIns& standIns();
void noteCall(const QString& operation);

} // namespace kestrova
