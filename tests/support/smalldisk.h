#pragma once
// A small disk of a test's own, shared by every file written to it (unlike a file size limit,
// which holds each file alone): a program runs with a tmpfs of a given size mounted on a folder,
// in a mount namespace of its own so that nothing else on the machine sees the mount (as the
// superuser, or as the root of a user namespace of its own). What the disk holds when the
// program ends is copied to another folder, where the test reads it.
#include "support/waiting.h"

#include <QProcess>
#include <QStringList>

#include <unistd.h>

namespace kestrova::test {

struct SmallDiskRun {
    bool mounted = false;   // false: this machine lets no disk be made (err says why)
    int exitCode = -1;      // -1: the program did not end within the patience
    QString out, err;
};

// Runs `program` with `args` on a disk of `bytes` mounted on `disk`; what it holds at the end is
// copied into `keep`. `patienceMs` bounds a program that never ends, not one slowed by a busy machine.
inline SmallDiskRun runOnSmallDisk(qint64 bytes, const QString& disk, const QString& keep, const QString& program,
                                   const QStringList& args, int patienceMs = 5 * kPatienceMs)
{
    constexpr int kNoDisk = 125;
    static const QString script = QStringLiteral(R"(disk=$1 keep=$2 size=$3; shift 3
mount -t tmpfs -o "size=$size" kestrova-test "$disk" || exit 125
"$@"; status=$?
cp -a "$disk"/. "$keep"/ && exit "$status")");
    QStringList unshare{"--mount", "--propagation", "private"};
    if (::geteuid() != 0)
        unshare = QStringList{"--user", "--map-root-user"} + unshare;
    QProcess run;
    run.start("unshare", unshare + QStringList{"sh", "-c", script, "sh", disk, keep, QString::number(bytes), program} + args);
    SmallDiskRun result;
    if (!run.waitForStarted(kPatienceMs)) {
        result.err = "unshare cannot be started: " + run.errorString();
        return result;
    }
    if (!run.waitForFinished(patienceMs)) {
        run.kill();
        run.waitForFinished();
        result.mounted = true;
        return result;
    }
    result.out = QString::fromUtf8(run.readAllStandardOutput());
    result.err = QString::fromUtf8(run.readAllStandardError());
    result.mounted = run.exitStatus() == QProcess::NormalExit && run.exitCode() != kNoDisk
                     && !result.err.startsWith("unshare:");
    result.exitCode = run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
    return result;
}

} // namespace kestrova::test
