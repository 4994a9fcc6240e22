/*
 * Flushes the C output streams, then ends through quick_exit, which runs no static destructors or
 * atexit handlers.
 */
#include "controls/processend.h"

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace kestrova {

void endProcess(int exitCode)
{
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    std::quick_exit(exitCode);
}

} // namespace kestrova
