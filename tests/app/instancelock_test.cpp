/*
 * Checks that a lock file admits one holder at a time, both between processes and between objects
 * in this one. A child process plays the other instance, and the tests wait for it to end before
 * they expect the lock to be free. They share one path, so a lock has to be let go when its test's
 * locals are destroyed.
 */
#include <gtest/gtest.h>
#include "support/waiting.h"

#include "app/instancelock.h"

#include "lockchild.h"

#include <QDir>
#include <QFile>

using namespace kestrova;

namespace {
QString lockFile()
{
    return QDir::tempPath() + "/instance-lock-test.txt";
}
} // namespace

TEST(InstanceLocking, AnotherProcessHoldingItRefusesUsUntilItEnds)
{
    QProcess holder;
    ASSERT_TRUE(test::startLockHolder(holder, lockFile()));
    InstanceLock lock;
    EXPECT_FALSE(lock.acquire(lockFile()));
    EXPECT_FALSE(lock.held());

    // Closing its input tells the child to end; the object refused above then tries again and
    // succeeds.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(2 * kestrova::test::kPatienceMs));
    EXPECT_TRUE(lock.acquire(lockFile()));
    EXPECT_TRUE(lock.held());
}

TEST(InstanceLocking, AKilledHolderReleasesIt)
{
    QProcess holder;
    ASSERT_TRUE(test::startLockHolder(holder, lockFile()));
    // A killed process runs no clean-up of its own, so the release can't depend on the holder's
    // code.
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(2 * kestrova::test::kPatienceMs));
    InstanceLock lock;
    EXPECT_TRUE(lock.acquire(lockFile()));
}

TEST(InstanceLocking, HeldHereRefusesOtherProcessesAndASecondHolderHereUntilReleased)
{
    InstanceLock first;
    ASSERT_TRUE(first.acquire(lockFile()));
    InstanceLock second;
    // A lock owned by the process as a whole would let this second object in.
    EXPECT_FALSE(second.acquire(lockFile()));
    QProcess child;
    EXPECT_FALSE(test::startLockHolder(child, lockFile()));
    child.waitForFinished(2 * kestrova::test::kPatienceMs);

    first.release();
    EXPECT_TRUE(second.acquire(lockFile()));
}

TEST(InstanceLocking, ExistingContentIsKeptAndAnUnopenableFileFails)
{
    {
        QFile file(lockFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    {
        // The inner scopes close the written file before locking and drop the lock before the
        // content is read back.
        InstanceLock lock;
        ASSERT_TRUE(lock.acquire(lockFile()));
    }
    QFile file(lockFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "kept");

    InstanceLock lock;
    // The parent folder doesn't exist, so the file can't be created and acquire reports failure.
    EXPECT_FALSE(lock.acquire(QDir::tempPath() + "/no-such-folder/lockfile.txt"));
}
