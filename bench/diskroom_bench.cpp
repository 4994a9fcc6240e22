// Measures a take of room on a disk, as every write of a recording makes one: the claim is set
// under the disk's room account in the runtime folder (a private one made here), alone and beside
// the claims of other processes (each a word locked through a descriptor of its own, as another
// process's is).
//   diskroom_bench [TAKES]      default 200000
#include "controls/diskroom_p.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace kestrova;

namespace {

// Another process's word in the account, holding `bytes`; released as the descriptor closes.
int holdWord(const QString& account, int place, qint64 bytes)
{
    const int fd = ::open(QFile::encodeName(account).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    struct flock word {};
    word.l_type = F_WRLCK;
    word.l_whence = SEEK_SET;
    word.l_start = roomAccountPlaceAt(place);
    word.l_len = sizeof bytes;
    if (fd >= 0 && (::fcntl(fd, F_OFD_SETLK, &word) != 0 || ::pwrite(fd, &bytes, sizeof bytes, word.l_start) < 0))
        std::fprintf(stderr, "the other process's word could not be set\n");
    return fd;
}

double microsecondsPerTake(const QString& file, int takes)
{
    DiskRoomClaim claim(file);
    if (!claim.unshared().isEmpty())
        std::fprintf(stderr, "not shared: %s\n", qPrintable(claim.unshared()));
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < takes; ++i)
        claim.take(i * 4096, 0, 4096, 65536);
    return clock.nsecsElapsed() / 1000.0 / takes;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int takes = argc > 1 ? std::max(1, atoi(argv[1])) : 200000;
    QTemporaryDir runtime, disk;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString file = disk.filePath("recording.avi");
    QFile(file).open(QIODevice::WriteOnly);
    const QString account = roomAccountOf(file);
    std::printf("take, alone:                     %.2f us\n", microsecondsPerTake(file, takes));
    std::vector<int> others;
    for (int place = 0; place < 3; ++place)
        others.push_back(holdWord(account, place, 1 << 20));
    std::printf("take, beside 3 other processes:  %.2f us\n", microsecondsPerTake(file, takes));
    for (const int fd : others)
        ::close(fd);
    return 0;
}
