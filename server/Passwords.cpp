/*
 * Hashes and verifies passwords with libsodium's Argon2id, and makes random passwords and tokens.
 * A successful Verify remembers a keyed digest of the password and stored hash under the
 * case-folded user name, so repeat logins within FRemember skip the slow check. FHashing brackets
 * each Argon2 call, and FLock guards the cache.
 */
#include "server/Passwords.h"

#include "server/Store.h"

#include <sodium.h>

namespace {
// Entries beyond this are dropped whole: a burst of logins cannot grow the
// cache without bound, and the next requests only cost a verification.
constexpr size_t CacheLimit = 100000;
} // namespace

TPasswords::TPasswords(bool cheap, std::chrono::seconds remember)
    : FCheap(cheap), FRemember(remember) {
    if (sodium_init() < 0)
        abort();
    // The digest key is random for each process.
    randombytes_buf(FKey.data(), FKey.size());
}

std::string TPasswords::Hash(std::string_view password) {
    char out[crypto_pwhash_STRBYTES];
    // In cheap mode the minimum limits make each hash fast.
    unsigned long long ops =
        FCheap ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    size_t mem = FCheap ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    FHashing.acquire();
    int failed = crypto_pwhash_str_alg(out, password.data(), password.size(), ops, mem,
                                       crypto_pwhash_ALG_ARGON2ID13);
    FHashing.release();
    if (failed)
        return {};
    return out;
}

TPasswords::TDigest TPasswords::Digest(std::string_view password, const std::string& stored) const {
    TDigest digest;
    crypto_generichash_state state;
    crypto_generichash_init(&state, FKey.data(), FKey.size(), digest.size());
    // Hashing the stored string with its trailing 0 keeps pairs like ("ab", "c") and ("a", "bc")
    // apart. Because the stored hash is part of the digest, a changed password hash no longer
    // matches a cached entry.
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(stored.data()),
                              stored.size() + 1); // with its 0: no ambiguous split
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(password.data()),
                              password.size());
    crypto_generichash_final(&state, digest.data(), digest.size());
    return digest;
}

bool TPasswords::Verify(std::string_view user, std::string_view password,
                        const std::string& stored) {
    if (stored.empty())
        return false;
    const std::string key = FoldCase(user);
    const TDigest digest = Digest(password, stored);
    const TClock::time_point now = TClock::now();
    {
        std::lock_guard lock(FLock);
        auto it = FCache.find(key);
        // sodium_memcmp compares in constant time, and an expired entry falls through to a full
        // verification.
        if (it != FCache.end() && it->second.Expires > now &&
            sodium_memcmp(it->second.Digest.data(), digest.data(), digest.size()) == 0)
            return true;
    }
    // The cache lock is released before this slow call, so other users' cache checks are not held
    // up.
    FHashing.acquire();
    int failed = crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size());
    FHashing.release();
    if (failed)
        return false;
    std::lock_guard lock(FLock);
    if (FCache.size() >= CacheLimit)
        FCache.clear();
    FCache[key] = TEntry{digest, now + FRemember};
    return true;
}

std::string TPasswords::MakePassword() {
    static const char letters[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string password;
    for (int i = 0; i < 12; ++i)
        password += letters[randombytes_uniform(sizeof(letters) - 1)];
    return password;
}

std::string TPasswords::MakeToken(size_t bytes) {
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    // sodium_bin2hex writes a terminating 0, hence the extra byte that pop_back removes, leaving 2
    // × bytes hex digits.
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()),
                   raw.size());
    hex.pop_back();
    return hex;
}
