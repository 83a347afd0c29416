// The token bucket: a burst of 200 at once, then 100 a second, on a clock the test moves.

#include "check.h"
#include "tokenbucket.h"

#include <chrono>

using namespace std::chrono_literals;
using Clock = relay::TokenBucket::Clock;

namespace {

int takenAt(relay::TokenBucket& bucket, Clock::time_point now, int tries)
{
    int taken = 0;
    for (int i = 0; i < tries; ++i)
        taken += bucket.take(now) ? 1 : 0;
    return taken;
}

} // namespace

TEST_CASE(aBurstThenTheRate)
{
    const Clock::time_point start = Clock::now();
    struct Row {
        std::chrono::milliseconds after; // since the start, when the bucket is asked
        int tries;
        int taken;
    };
    // One bucket, asked in turn at these times.
    const Row rows[] = {
        {0ms, 250, 200},     // the burst, and no more
        {0ms, 1, 0},
        {9ms, 1, 0},         // a token takes 10 ms to come back
        {10ms, 3, 1},
        {510ms, 100, 50},    // half a second gives 50
        {3000ms, 300, 200},  // a long pause fills it, never beyond the burst
    };
    relay::TokenBucket bucket(200, 100);
    for (const Row& row : rows) {
        checks::Row named(std::to_string(row.after.count()) + " ms, " + std::to_string(row.tries) + " tries");
        CHECK_EQUAL(takenAt(bucket, start + row.after, row.tries), row.taken);
    }
}

TEST_CASE(aSteadyRateUnderTheLimitIsNeverRefused)
{
    relay::TokenBucket bucket(200, 100);
    const Clock::time_point start = Clock::now();
    int refused = 0;
    // 99 a second for a minute, after a burst that emptied the bucket.
    takenAt(bucket, start, 200);
    for (int i = 1; i <= 99 * 60; ++i)
        refused += bucket.take(start + std::chrono::nanoseconds(std::int64_t{1000000000} * i / 99)) ? 0 : 1;
    CHECK_EQUAL(refused, 0);
    // 150 a second for 10 s: 1,500 messages, of which the burst and the rate allow 200 + 1,000.
    relay::TokenBucket faster(200, 100);
    int fastRefused = 0;
    for (int i = 0; i < 1500; ++i)
        fastRefused += faster.take(start + std::chrono::nanoseconds(std::int64_t{1000000000} * i / 150)) ? 0 : 1;
    CHECK(fastRefused >= 298 && fastRefused <= 302);
}
