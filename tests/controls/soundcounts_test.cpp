// How much of a sound the players take as heard.
#include "controls/heardcount.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace kestrova;

// A server's count of what it played runs on from its last report and may overshoot: no more of
// a sound can have been heard than the time since the sink was given it. A failed sink and a
// sound heard to its end count nothing.
TEST(SoundCounts, NoMoreIsHeardThanTheTimeSinceTheSoundWasGiven)
{
    QElapsedTimer since;
    since.start();
    HeardCount count;
    const std::optional<double> heard = count.heardMs(qint64(10000000), 500, std::nullopt);
    ASSERT_TRUE(heard.has_value());
    EXPECT_LE(*heard, 500 + double(since.elapsed()) + 1) << "a report ten seconds ahead was taken as heard";

    EXPECT_FALSE(HeardCount().heardMs(std::nullopt, 500, std::nullopt).has_value()) << "a failed sink";
    EXPECT_FALSE(HeardCount().heardMs(qint64(0), 500, qint64(0)).has_value()) << "a sound of no length";
}
