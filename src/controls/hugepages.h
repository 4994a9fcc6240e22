#pragma once
// Decoded pictures are large (8 MB at 1080p, 33 MB at 4K) and come and go many times a second.
// Backed by 4 KB pages, each new one costs thousands of page faults and the kernel's zeroing of
// every page; glibc's allocator can back its large blocks with transparent huge pages instead.
// It reads that setting only when a program starts.
#include <QImage>

#include <optional>
#include <string>

namespace kestrova {

// The GLIBC_TUNABLES value that adds huge pages to `current` (null: unset), or none when
// nothing is to change: the setting is already there, or the kernel's transparent huge pages
// (`thpMode`, as /sys/kernel/mm/transparent_hugepage/enabled reads) are switched off.
std::optional<std::string> hugePageTunables(const char* current, const std::string& thpMode);

// A new picture whose memory the kernel backs with huge pages where it can (whole 2 MB pages,
// aligned to them): for pictures kept in large numbers, such as the Film Canister's.
QImage hugePagePicture(QSize size, QImage::Format format = QImage::Format_RGB32);

// Blocks of this size and up (decoded frames, pictures) are mapped on their own, so freeing one
// gives its memory back to the system at once. The allocator would otherwise raise this bar to
// the largest block freed so far, serve frames from its heaps and keep what they leave behind:
// hundreds of MB over a day of opening videos.
constexpr size_t kLargeBlockBytes = size_t(1) << 20;
void returnLargeBlocksWhenFreed();

// Gives the free memory the allocator still keeps in its heaps back to the system; for the
// moments the program is idle.
void returnFreeMemory();

// Called first in main(): has large blocks returned when freed (above), and starts the program
// once more with the huge-page setting when it is missing; returns (and the program runs on as
// it is) when it need not or cannot.
void restartWithHugePages(char** argv);

} // namespace kestrova
