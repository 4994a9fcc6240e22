#pragma once
// Whether the recordings of this process keep room on their disks beside those of the program's
// other processes (the window and the recording tool beside it).
#include <QString>

namespace kestrova {

// Says, once per process, that the recordings of this process cannot share the room they keep
// with the program's other processes, and why (the session's runtime folder is missing or open to
// other users, or something other than the room account stands in its place): the first call after
// a recording found it so returns the notice, every other call returns nothing. The recordings go
// on, keeping room for each other within this process.
QString takeRoomNotSharedNotice();

} // namespace kestrova
