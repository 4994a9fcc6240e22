// Preloaded (LD_PRELOAD) into a test's child process to check libpulse's threading rule: the
// objects of a threaded event loop are touched only from the loop's own thread or with the
// loop's lock held. It wraps the calls that take and give back the lock and the calls that end
// a server connection, and aborts with a message when a connection made under a threaded loop
// is ended by another thread without the lock: the loop's thread may then be handling the
// server's news over the same objects, and libpulse aborts or touches freed memory, now and then.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

extern "C" {
struct pa_threaded_mainloop;
struct pa_context;
struct pa_mainloop_api;
struct pa_proplist;
}

namespace {

template <class Function>
Function original(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Never destroyed: the connections are ended by other libraries' teardown at the end of the
// process, after this library's own statics may be gone.
thread_local int locksHeld = 0;
std::mutex& guard = *new std::mutex;
std::vector<pa_threaded_mainloop*>& loops = *new std::vector<pa_threaded_mainloop*>;
std::set<pa_context*>& connectionsOfLoops = *new std::set<pa_context*>;

bool inALoopsThread()
{
    static auto inThread = original<int (*)(pa_threaded_mainloop*)>("pa_threaded_mainloop_in_thread");
    return std::any_of(loops.begin(), loops.end(), [](pa_threaded_mainloop* loop) { return inThread(loop) != 0; });
}

void watchIfMadeUnderALock(pa_context* context)
{
    if (context && locksHeld > 0) {
        const std::lock_guard lock(guard);
        connectionsOfLoops.insert(context);
    }
}

void checkLockHeld(pa_context* context, const char* call)
{
    const std::lock_guard lock(guard);
    if (locksHeld > 0 || !connectionsOfLoops.count(context) || inALoopsThread())
        return;
    const char* parts[] = {"pulse lock check: ", call, " on a threaded loop's connection without the loop's lock\n"};
    for (const char* part : parts)
        (void)!write(STDERR_FILENO, part, std::strlen(part));
    std::abort();
}

} // namespace

extern "C" {

pa_threaded_mainloop* pa_threaded_mainloop_new()
{
    pa_threaded_mainloop* loop = original<pa_threaded_mainloop* (*)()>("pa_threaded_mainloop_new")();
    const std::lock_guard lock(guard);
    loops.push_back(loop);
    return loop;
}

void pa_threaded_mainloop_free(pa_threaded_mainloop* loop)
{
    {
        const std::lock_guard lock(guard);
        loops.erase(std::remove(loops.begin(), loops.end(), loop), loops.end());
    }
    original<void (*)(pa_threaded_mainloop*)>("pa_threaded_mainloop_free")(loop);
}

void pa_threaded_mainloop_lock(pa_threaded_mainloop* loop)
{
    original<void (*)(pa_threaded_mainloop*)>("pa_threaded_mainloop_lock")(loop);
    ++locksHeld;
}

void pa_threaded_mainloop_unlock(pa_threaded_mainloop* loop)
{
    --locksHeld;
    original<void (*)(pa_threaded_mainloop*)>("pa_threaded_mainloop_unlock")(loop);
}

pa_context* pa_context_new(pa_mainloop_api* api, const char* name)
{
    pa_context* context = original<pa_context* (*)(pa_mainloop_api*, const char*)>("pa_context_new")(api, name);
    watchIfMadeUnderALock(context);
    return context;
}

pa_context* pa_context_new_with_proplist(pa_mainloop_api* api, const char* name, const pa_proplist* properties)
{
    pa_context* context = original<pa_context* (*)(pa_mainloop_api*, const char*, const pa_proplist*)>(
        "pa_context_new_with_proplist")(api, name, properties);
    watchIfMadeUnderALock(context);
    return context;
}

void pa_context_disconnect(pa_context* context)
{
    checkLockHeld(context, "pa_context_disconnect");
    original<void (*)(pa_context*)>("pa_context_disconnect")(context);
}

void pa_context_unref(pa_context* context)
{
    checkLockHeld(context, "pa_context_unref");
    original<void (*)(pa_context*)>("pa_context_unref")(context);
}

} // extern "C"
