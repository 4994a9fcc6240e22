#include "controls/hugepages.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(HugePagesTest, AddsTheSettingOnceAndKeepsTheUsersOwn)
{
    const std::string madvise = "always [madvise] never";
    struct Case {
        const char* current;
        std::string thpMode;
        std::optional<std::string> expected;
    } cases[] = {
        {nullptr, madvise, "glibc.malloc.hugetlb=1"},
        {"", "[always] madvise never", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.arena_max=2", madvise, "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        // Already started with it (no second restart), or the user chose otherwise.
        {"glibc.malloc.hugetlb=1", madvise, std::nullopt},
        {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=0", madvise, std::nullopt},
        // Huge pages switched off, or a kernel without them.
        {nullptr, "always madvise [never]", std::nullopt},
        {nullptr, "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hugePageTunables(c.current, c.thpMode), c.expected) << (c.current ? c.current : "(unset)") << " / " << c.thpMode;
}

} // namespace
} // namespace kestrova
