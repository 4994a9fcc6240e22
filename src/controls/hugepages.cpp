#include "controls/hugepages.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace kestrova {

namespace {
constexpr const char* kTunable = "glibc.malloc.hugetlb";
}

std::optional<std::string> hugePageTunables(const char* current, const std::string& thpMode)
{
    if (thpMode.empty() || thpMode.find("[never]") != std::string::npos)
        return std::nullopt;
    if (current && std::strstr(current, kTunable))
        return std::nullopt;
    const std::string setting = std::string(kTunable) + "=1";
    if (!current || !*current)
        return setting;
    return std::string(current) + ":" + setting;
}

void restartWithHugePages(char** argv)
{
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
    self[length] = '\0';
    execv(self, argv); // returns only when it failed
#else
    (void)argv;
#endif
}

} // namespace kestrova
