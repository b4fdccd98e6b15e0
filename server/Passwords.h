#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <semaphore>
#include <string>
#include <string_view>
#include <unordered_map>

// Passwords are stored only as argon2id hashes. The protocol sends the
// password with every request, and one argon2id verification costs tens of
// milliseconds and tens of megabytes, so a successful verification is
// remembered for a while: as a keyed digest of the stored hash and the
// password, under a key made at start-up and held in memory only. A changed
// password (on any server) changes the stored hash and so misses the cache.
class TPasswords {
  public:
    using TClock = std::chrono::steady_clock;

    // cheap: the smallest argon2id cost, for tests only.
    explicit TPasswords(bool cheap, std::chrono::seconds remember = std::chrono::minutes(10));

    // An argon2id hash in libsodium's text form; empty when out of memory.
    std::string Hash(std::string_view password);
    // Whether the password matches the stored hash, from the cache when it
    // was verified lately for this user.
    bool Verify(std::string_view user, std::string_view password, const std::string& stored);
    // A new random password of letters and digits.
    static std::string MakePassword();
    // A random token of hexadecimal digits.
    static std::string MakeToken(size_t bytes = 16);

  private:
    using TDigest = std::array<uint8_t, 32>;
    TDigest Digest(std::string_view password, const std::string& stored) const;

    struct TEntry {
        TDigest Digest;
        TClock::time_point Expires;
    };
    bool FCheap;
    std::chrono::seconds FRemember;
    std::array<uint8_t, 32> FKey;
    std::mutex FLock;
    std::unordered_map<std::string, TEntry> FCache;
    // Each argon2id run takes tens of megabytes: a burst of logins waits in
    // line instead of growing the server's memory.
    std::counting_semaphore<> FHashing{2};
};
