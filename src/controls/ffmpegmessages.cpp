/*
 * Sets FFmpeg's process-wide log level: an explicit choice is remembered, so the quiet default
 * applied later leaves it alone.
 */
#include "controls/ffmpegmessages.h"

extern "C" {
#include <libavutil/log.h>
}

#include <atomic>

namespace kestrova {

namespace {
std::atomic<bool> chosen{false};
}

void showFfmpegMessages(FfmpegMessages shown)
{
    chosen = true;
    // Any value but All or Errors ends at AV_LOG_FATAL, the same level as the default.
    av_log_set_level(shown == FfmpegMessages::All ? AV_LOG_INFO
                     : shown == FfmpegMessages::Errors ? AV_LOG_ERROR
                                                       : AV_LOG_FATAL);
}

void quietenFfmpegUnlessChosen()
{
    if (!chosen)
        av_log_set_level(AV_LOG_FATAL);
}

} // namespace kestrova
