#pragma once
// A main window started the way the program starts it, with an empty settings store and test
// hooks answering every message box (so nothing waits for a person).
#include "app/form1.h"
#include "app/paths.h"
#include "app/services.h"
#include "app/standins.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace kestrova::test {

inline void clearSettings()
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "Kestrova", "Kestrova");
    store.clear();
    store.sync();
}

inline QString dataFolder() { return driveRoot() + "/VantrelData1"; }

class StartedForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearSettings();
        hooks = &installServiceHooks();
        standIns() = StandIns{};
    }
    void TearDown() override
    {
        form.reset();
        removeServiceHooks();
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

} // namespace kestrova::test
