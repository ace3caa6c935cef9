// Shared steps of the library's lock files.
#pragma once

namespace bren::lock {

// Lock attempts are 50 ms apart.
constexpr unsigned int kRetryMicroseconds = 50000;

// Attempts allowed by a timeout in seconds, counting 5 per wait against
// 100 x the timeout: t seconds give 20 x t waits.  -1 means no limit.
class RetryBudget {
public:
    explicit RetryBudget(int timeout) : timeout_(timeout), limit_(100LL * timeout) {}
    // true after waiting when another attempt is allowed.
    bool WaitForNext();

private:
    int timeout_;
    long long limit_;
    long long used_ = 0;
};

}  // namespace bren::lock
