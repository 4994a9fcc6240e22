#pragma once
// How the programs end. Once main's own objects are gone (windows closed, recordings finished,
// settings written), the process ends without the shared libraries' teardown: Qt Multimedia's
// PulseAudio engine ends its server connection there without holding its event loop's lock,
// while that loop may be handling the server's news (an output added or removed), and libpulse
// then aborts or touches freed memory. The standard streams are flushed first; a build with
// LeakSanitizer checks for leaks first, as its own end of process would.

namespace kestrova {

[[noreturn]] void endProcess(int exitCode);

} // namespace kestrova
