#pragma once
// Decoded pictures are large (8 MB at 1080p, 33 MB at 4K) and come and go many times a second.
// How the allocator keeps and gives back the memory of such blocks.
#include <cstddef>

namespace kestrova {

// Blocks of this size and up (decoded frames, pictures) are mapped on their own, so freeing one
// gives its memory back to the system at once. The allocator would otherwise raise this bar to
// the largest block freed so far, serve frames from its heaps and keep what they leave behind:
// hundreds of MB over a day of opening videos. Called first in main().
constexpr size_t kLargeBlockBytes = size_t(1) << 20;
void returnLargeBlocksWhenFreed();

// Gives the free memory the allocator still keeps in its heaps, and the frame memory of files
// closed, back to the system; for the moments the program is idle.
void returnFreeMemory();

} // namespace kestrova
