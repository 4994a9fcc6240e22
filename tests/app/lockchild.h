#pragma once
// A second process that holds the instance lock until its standard input closes.
#include "support/waiting.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace kestrova::test {

// Starts the child and waits until it reports; true when it took the lock.
inline bool startLockHolder(QProcess& child, const QString& lockFile)
{
    child.start(QStringLiteral(KESTROVA_TEST_CHILD), {"lock", lockFile});
    if (!child.waitForStarted(kPatienceMs))
        return false;
    while (!child.canReadLine() && child.state() == QProcess::Running)
        child.waitForReadyRead(kPatienceMs);
    return child.readLine().trimmed() == "locked";
}

} // namespace kestrova::test
