#include "app/standins.h"

#include "app/services.h"

namespace kestrova {

StandIns& standIns()
{
    static StandIns record;
    return record;
}

void noteCall(const QString& operation)
{
    // Without test hooks nothing is kept, so a long session does not grow a list.
    if (serviceHooks())
        standIns().calls << operation;
}

} // namespace kestrova
