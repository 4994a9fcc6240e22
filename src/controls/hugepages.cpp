/*
 * Gets large pictures onto huge pages and gives freed memory back to the system. hugePagePicture
 * does so for one picture by advising the kernel, while restartWithHugePages sets an environment
 * variable and executes the program again so that glibc applies it from the start. The variable,
 * once set, keeps the second run from restarting.
 */
#include "controls/hugepages.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/mman.h>
#include <unistd.h>

namespace kestrova {

namespace {
constexpr const char* kTunable = "glibc.malloc.hugetlb";
constexpr size_t kHugePage = size_t(2) << 20;
}

QImage hugePagePicture(QSize size, QImage::Format format)
{
    const QImage shape(1, 1, format);
    if (size.isEmpty() || shape.isNull())
        return QImage();
    // Rows are rounded up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, so 12 bytes.
    const qsizetype bytesPerLine = (qsizetype(size.width()) * shape.depth() + 31) / 32 * 4;
    // A 1920 x 1080 picture at 32 bits takes 8294400 bytes, rounded up to four huge pages.
    const size_t bytes = (size_t(bytesPerLine) * size_t(size.height()) + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = nullptr;
    if (posix_memalign(&memory, kHugePage, bytes) != 0)
        return QImage();
#ifdef MADV_HUGEPAGE
    // Only advice: if the kernel declines, the picture works on ordinary pages.
    madvise(memory, bytes, MADV_HUGEPAGE);
#endif
    return QImage(static_cast<uchar*>(memory), size.width(), size.height(), bytesPerLine, format,
                  [](void* data) { std::free(data); }, memory);
}

std::optional<std::string> hugePageTunables(const char* current, const std::string& thpMode)
{
    // The kernel puts the mode in force in brackets; an empty text means it could not be read.
    if (thpMode.empty() || thpMode.find("[never]") != std::string::npos)
        return std::nullopt;
    // Any value counts, even one that turns the setting off.
    if (current && std::strstr(current, kTunable))
        return std::nullopt;
    const std::string setting = std::string(kTunable) + "=1";
    if (!current || !*current)
        return setting;
    return std::string(current) + ":" + setting;
}

void returnLargeBlocksWhenFreed()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, int(kLargeBlockBytes));
#endif
}

void returnFreeMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void restartWithHugePages(char** argv)
{
    // Done on every run, since an allocator setting does not survive execv.
    returnLargeBlocksWhenFreed();
#ifdef __GLIBC__
    std::string mode;
    std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"), mode);
    const std::optional<std::string> tunables = hugePageTunables(std::getenv("GLIBC_TUNABLES"), mode);
    if (!tunables || setenv("GLIBC_TUNABLES", tunables->c_str(), 1) != 0)
        return;
    // The program's own path rather than /proc/self/exe, so that it keeps its name in process lists.
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return;
    // readlink writes no terminator; the size passed left room for it.
    self[length] = '\0';
    execv(self, argv); // returns only when it failed
#else
    (void)argv;
#endif
}

} // namespace kestrova
