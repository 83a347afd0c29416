#pragma once

// A connection's allowance of messages: a burst of `burst` at once, then `perSecond` a second.
// Kept as the time at which the bucket would be full again (the generic cell rate algorithm),
// in whole nanoseconds, so that no rounding lets a flood through and the clock is passed in.

#include <chrono>
#include <cstdint>

namespace relay {

class TokenBucket {
public:
    using Clock = std::chrono::steady_clock;

    TokenBucket(std::int64_t burst, std::int64_t perSecond)
        : interval_(std::chrono::nanoseconds(std::chrono::seconds(1)) / perSecond)
        , tolerance_(interval_ * (burst - 1))
    {
    }

    // Takes one message's token at `now`; false when the bucket is empty (the message is over
    // the allowance, and nothing is taken).
    bool take(Clock::time_point now)
    {
        const Clock::time_point start = full_ > now ? full_ : now;
        if (start - now > tolerance_)
            return false;
        full_ = start + interval_;
        return true;
    }

private:
    std::chrono::nanoseconds interval_;
    std::chrono::nanoseconds tolerance_;
    // When the bucket is full again; before the first message, long ago.
    Clock::time_point full_{};
};

} // namespace relay
