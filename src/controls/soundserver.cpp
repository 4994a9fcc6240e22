/*
 * Keeps the sound server's outputs and default output up to date through PulseAudio's callbacks,
 * which run on the mainloop's thread with its lock held. A connection that comes up subscribes to
 * changes and reads both; a lost one is dropped and tried again from a timer. The public methods
 * take the same lock to reach that state, and signals are queued to the owner's thread.
 */
#include "controls/soundserver_p.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <utility>

namespace kestrova {

namespace {
constexpr pa_usec_t kRetryUs = 1000000;        // between attempts to reach a server that went away
constexpr pa_usec_t kFirstAnswerUs = 5000000;  // the most the first use waits for a server that hangs
} // namespace

// Everything below but the constructor runs on the server's thread, or with it held.
struct SoundServer::Private {
    SoundServer* owner = nullptr;
    pa_threaded_mainloop* loop = nullptr;
    QByteArray server;                 // reached at the first use; empty: the default one
    pa_context* context = nullptr;
    bool ready = false;
    bool everReady = false;
    bool answered = false;             // the first attempt has ended, one way or the other
    int answersDue = 0;                // of the list and the server's facts being read
    bool readAgain = false;            // the server changed while they were read
    // Sinks gather in listing and move to outputs only when a read is complete, so callers do not
    // see half a list.
    QList<SoundOutput> outputs, listing;
    QByteArray defaultId, listingDefault;

    void answer()
    {
        answered = true;
        pa_threaded_mainloop_signal(loop, 0);
    }

    // The event is not kept here, so each callback must free it.
    void after(pa_usec_t us, pa_time_event_cb_t run)
    {
        timeval when;
        pa_gettimeofday(&when);
        pa_timeval_add(&when, us);
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
        api->time_new(api, &when, run, this);
    }

    void connect()
    {
        context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Kestrova");
        pa_context_set_state_callback(context, onState, this);
        if (pa_context_connect(context, server.isEmpty() ? nullptr : server.constData(), PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            lost();   // unless its state told of it already
    }

    // The connection failed or ended: it is let go, and another is tried a second later.
    void lost()
    {
        if (!context)
            return;   // told of already
        // The callbacks come off first: disconnecting ends the context, and that change of state
        // would call lost() again through onState while context is still set.
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
        if (std::exchange(ready, false))
            QMetaObject::invokeMethod(owner, [owner = owner] { emit owner->lost(); }, Qt::QueuedConnection);
        // The dropped connection answers no more. A count left at 1 or 2 would make the next
        // connection's reread() only set readAgain, and no list would come.
        answersDue = 0;
        readAgain = false;
        outputs.clear();
        defaultId.clear();
        answer();
        after(kRetryUs, [](pa_mainloop_api* api, pa_time_event* event, const timeval*, void* self) {
            api->time_free(event);
            static_cast<Private*>(self)->connect();
        });
    }

    static void onState(pa_context* context, void* self)
    {
        auto* d = static_cast<Private*>(self);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            // Subscribing before the first read lets a change made during that read raise an event
            // instead of going unnoticed.
            pa_context_set_subscribe_callback(context, onEvent, d);
            pa_operation_unref(pa_context_subscribe(
                context, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER), nullptr, nullptr));
            d->reread();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            d->lost();
            break;
        default:
            break;
        }
    }

    static void onEvent(pa_context*, pa_subscription_event_type_t, uint32_t, void* self)
    {
        static_cast<Private*>(self)->reread();
    }

    // Reads the outputs and the default one again; they are taken as a whole once both came.
    void reread()
    {
        // Events during a read are merged: three of them just set the flag, and listed() starts
        // one more read when answersDue reaches 0.
        if (answersDue > 0) {
            readAgain = true;
            return;
        }
        answersDue = 2;
        listing.clear();
        pa_operation_unref(pa_context_get_sink_info_list(context, onSink, this));
        pa_operation_unref(pa_context_get_server_info(context, onServerInfo, this));
    }

    // Runs once per sink with last at 0, then a final time with last nonzero, at the end of the
    // list or on an error; only that call counts as an answer.
    static void onSink(pa_context*, const pa_sink_info* sink, int last, void* self)
    {
        auto* d = static_cast<Private*>(self);
        if (sink && !last)
            d->listing << SoundOutput{QByteArray(sink->name), QString::fromUtf8(sink->description)};
        if (last)
            d->listed();
    }

    static void onServerInfo(pa_context*, const pa_server_info* info, void* self)
    {
        auto* d = static_cast<Private*>(self);
        d->listingDefault = info && info->default_sink_name ? QByteArray(info->default_sink_name) : QByteArray();
        d->listed();
    }

    void listed()
    {
        if (--answersDue > 0)
            return;
        // What was just read may be out of date, so it is not taken; outputs keeps its earlier
        // content until a read passes without a change.
        if (std::exchange(readAgain, false)) {
            reread();
            return;
        }
        outputs = std::exchange(listing, {});
        defaultId = listingDefault;
        // A connection counts as ready only after its first complete read. everReady keeps the
        // very first one from being announced as a reconnection.
        if (!ready) {
            ready = true;
            if (std::exchange(everReady, true))
                QMetaObject::invokeMethod(owner, [owner = owner] { emit owner->reconnected(); }, Qt::QueuedConnection);
        }
        answer();
    }
};

SoundServer& SoundServer::instance()
{
    static SoundServer* server = new SoundServer;
    return *server;
}

SoundServer::SoundServer() : d_(new Private)
{
    d_->owner = this;
    d_->server = qgetenv("PULSE_SERVER");
    d_->loop = pa_threaded_mainloop_new();
    pa_threaded_mainloop_set_name(d_->loop, "sound server");
    // Holding the lock from before the thread starts keeps callbacks out until the wait below,
    // which releases it while waiting.
    pa_threaded_mainloop_lock(d_->loop);
    pa_threaded_mainloop_start(d_->loop);
    // When the answer comes sooner this timer still fires, and merely sets answered again.
    d_->after(kFirstAnswerUs, [](pa_mainloop_api* api, pa_time_event* event, const timeval*, void* self) {
        api->time_free(event);
        static_cast<Private*>(self)->answer();
    });
    d_->connect();
    while (!d_->answered)
        pa_threaded_mainloop_wait(d_->loop);
    pa_threaded_mainloop_unlock(d_->loop);
}

QList<SoundOutput> SoundServer::outputs() const
{
    pa_threaded_mainloop_lock(d_->loop);
    QList<SoundOutput> out = d_->outputs;
    pa_threaded_mainloop_unlock(d_->loop);
    return out;
}

QByteArray SoundServer::defaultOutputId() const
{
    pa_threaded_mainloop_lock(d_->loop);
    QByteArray out = d_->defaultId;
    pa_threaded_mainloop_unlock(d_->loop);
    return out;
}

bool SoundServer::connected() const
{
    pa_threaded_mainloop_lock(d_->loop);
    const bool out = d_->ready;
    pa_threaded_mainloop_unlock(d_->loop);
    return out;
}

void SoundServer::withContext(const std::function<void(pa_context*)>& run)
{
    pa_threaded_mainloop_lock(d_->loop);
    // The pointer is good only during the call: once the lock is released, lost() may free the
    // context.
    run(d_->ready ? d_->context : nullptr);
    pa_threaded_mainloop_unlock(d_->loop);
}

} // namespace kestrova
