/*
 * Tracks failed logins in one map under one lock, with a key per user and address and a key per
 * address alone. Failed counts both keys, BlockedFor returns the longer of the two waits, and
 * Succeeded clears only the pair.
 */
#include "server/RateLimiter.h"

#include "server/Store.h"

namespace {
// One address may fail this many times the per-user limit, over all names.
constexpr int AddressFactor = 10;
// Past this many keys, stale counts are swept before a new one is added.
constexpr size_t PruneAbove = 10000;

// The "u" and "a" prefixes keep the two kinds of key apart in one map. Folding makes case variants
// of a name share one count.
std::string PairKey(const std::string& user, const std::string& address) {
    return "u\n" + FoldCase(user) + "\n" + address;
}

std::string AddressKey(const std::string& address) {
    return "a\n" + address;
}
} // namespace

// Example: window 60 s, limit reached, first failure 59.2 s ago: 0.8 s is left, which rounds up to
// 1.
int TRateLimiter::BlockedFor(const std::string& key, int limit, TClock::time_point now) {
    auto it = FCounts.find(key);
    if (it == FCounts.end() || it->second.Failures < limit)
        return 0;
    auto left = it->second.Start + FWindow - now;
    if (left <= TClock::duration::zero())
        return 0;
    return int(std::chrono::ceil<std::chrono::seconds>(left).count());
}

int TRateLimiter::BlockedFor(const std::string& user, const std::string& address,
                             TClock::time_point now) {
    std::lock_guard lock(FLock);
    return std::max(BlockedFor(PairKey(user, address), FLimit, now),
                    BlockedFor(AddressKey(address), FLimit * AddressFactor, now));
}

void TRateLimiter::Count(const std::string& key, TClock::time_point now) {
    TCount& count = FCounts[key];
    // A count runs one window from its first failure; a failure after the window starts it over at
    // 1.
    if (count.Failures == 0 || now - count.Start >= FWindow)
        count = TCount{0, now};
    ++count.Failures;
}

void TRateLimiter::Prune(TClock::time_point now) {
    if (FCounts.size() <= PruneAbove)
        return;
    for (auto it = FCounts.begin(); it != FCounts.end();)
        it = now - it->second.Start >= FWindow ? FCounts.erase(it) : std::next(it);
}

void TRateLimiter::Failed(const std::string& user, const std::string& address,
                          TClock::time_point now) {
    std::lock_guard lock(FLock);
    Prune(now);
    Count(PairKey(user, address), now);
    Count(AddressKey(address), now);
}

void TRateLimiter::Succeeded(const std::string& user, const std::string& address) {
    std::lock_guard lock(FLock);
    FCounts.erase(PairKey(user, address));
}
