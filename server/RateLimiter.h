#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

// Counts failed logins per user and address, and per address alone (one
// address trying many names). Past the limit within the window, logins from
// there are refused without looking at the password until the window ends.
// Time is passed in, so the rule can be checked without waiting.
class TRateLimiter {
  public:
    using TClock = std::chrono::steady_clock;

    TRateLimiter(int failuresPerUser, std::chrono::seconds window)
        : FLimit(failuresPerUser), FWindow(window) {}

    // Seconds until logins for user from address are taken again; 0 when they are.
    int BlockedFor(const std::string& user, const std::string& address, TClock::time_point now);
    void Failed(const std::string& user, const std::string& address, TClock::time_point now);
    // A good login clears the user's count at that address.
    void Succeeded(const std::string& user, const std::string& address);

  private:
    struct TCount {
        int Failures = 0;
        TClock::time_point Start;
    };
    int BlockedFor(const std::string& key, int limit, TClock::time_point now);
    void Count(const std::string& key, TClock::time_point now);
    void Prune(TClock::time_point now);

    int FLimit;
    std::chrono::seconds FWindow;
    std::mutex FLock;
    std::unordered_map<std::string, TCount> FCounts;
};
