/*
 * Keeps the mailbox identity (user, name, email, password) in the desktop secret store or in a
 * file in the data folder. EncodeIdentity turns the four fields into one comma-separated
 * "Key:value" line with escaped values, and DecodeIdentity reads each key back. Load asks the
 * secret store first and reads the file only when the store is not reachable or has no entry. Save
 * likewise tries the store first: if the store accepts, the file is deleted; otherwise the file is
 * written, or deleted when the identity is empty.
 */
#include "game/online/MailIdentity.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef TESSERAMA_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace {

// Percent-encodes the separator and the line-breaking characters as two uppercase hex digits, so
// ',' (0x2C) becomes "%2C". A value then never holds the comma that Field splits on, and '%'
// itself is encoded so that Unescape can reverse the whole thing.
std::string Escape(const std::string& value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : value) {
        if (c == '%' || c == ',' || c == '\n' || c == '\r' || c == '\0') {
            out += '%';
            out += hex[static_cast<unsigned char>(c) >> 4];
            out += hex[c & 15];
        } else {
            out += c;
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string Unescape(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // Decodes only a '%' that is followed by two hex digits in either case; a lone or
        // malformed '%' is copied as it is.
        if (value[i] == '%' && i + 2 < value.size() && HexDigit(value[i + 1]) >= 0 &&
            HexDigit(value[i + 2]) >= 0) {
            out += char(HexDigit(value[i + 1]) * 16 + HexDigit(value[i + 2]));
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

// The value after "key" up to the next "," (none in an escaped value).
std::string Field(const std::string& text, const std::string& key) {
    size_t at = 0;
    // A key counts at the start of the text or right after a ",".
    for (;;) {
        at = text.find(key, at);
        if (at == std::string::npos)
            return {};
        if (at == 0 || text[at - 1] == ',')
            break;
        // Steps past a match that does not start a field, so that searching for "User:" does not
        // stop on text that merely ends in "User:".
        ++at;
    }
    at += key.size();
    // With no following comma, find returns npos, the length runs past the end, and substr takes
    // the rest of the text. A missing key gives an empty string.
    return Unescape(text.substr(at, text.find(',', at) - at));
}

constexpr const char* FileName = "MailboxIdentity";

// The desktop's secret store (the freedesktop Secret Service through
// libsecret) when the build has it and a desktop session bus is there to
// answer; without a bus every call would only wait for nothing.
bool SecretServiceReachable(bool wanted) {
#ifdef TESSERAMA_HAVE_LIBSECRET
    // Only checks that a session bus address is set; the store itself may still fail, and the
    // callers then fall back to the file.
    return wanted && std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr;
#else
    (void)wanted;
    return false;
#endif
}

#ifdef TESSERAMA_HAVE_LIBSECRET
// A single string attribute, "purpose". Lookup, store and clear all match on the same Purpose
// value, so there is at most one identity entry.
const SecretSchema* Schema() {
    static const SecretSchema schema = {
        "org.tesserama.JigsawMailbox",
        SECRET_SCHEMA_NONE,
        {{"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &schema;
}
constexpr const char* Purpose = "mailbox identity";

bool SecretLoad(std::string& text) {
    GError* error = nullptr;
    gchar* found =
        secret_password_lookup_sync(Schema(), nullptr, &error, "purpose", Purpose, nullptr);
    // A lookup error and a missing entry both return false, which sends Load on to the file.
    if (error) {
        g_error_free(error);
        return false;
    }
    if (!found)
        return false;
    text = found;
    secret_password_free(found);
    return true;
}

bool SecretSave(const std::string& text) {
    GError* error = nullptr;
    // An empty text clears the entry instead of storing an empty secret. A clear counts as
    // successful when no error was set.
    const bool stored =
        text.empty()
            ? (secret_password_clear_sync(Schema(), nullptr, &error, "purpose", Purpose, nullptr),
               error == nullptr)
            : secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT,
                                         "Tesserama jigsaw mailbox", text.c_str(), nullptr, &error,
                                         "purpose", Purpose, nullptr);
    if (error)
        g_error_free(error);
    return stored;
}
#else
bool SecretLoad(std::string&) {
    return false;
}
bool SecretSave(const std::string&) {
    return false;
}
#endif

} // namespace

std::string EncodeIdentity(const TMailIdentity& i) {
    return "User:" + Escape(i.User) + ",Name:" + Escape(i.Name) + ",Email:" + Escape(i.Email) +
           ",Pass:" + Escape(i.Pass);
}

TMailIdentity DecodeIdentity(const std::string& text) {
    TMailIdentity i;
    i.User = Field(text, "User:");
    i.Name = Field(text, "Name:");
    i.Email = Field(text, "Email:");
    i.Pass = Field(text, "Pass:");
    return i;
}

TIdentityStore::TIdentityStore(std::string folder, bool useSecretService)
    : folder_(std::move(folder)), useSecretService_(useSecretService) {}

std::string TIdentityStore::FilePath() const {
    std::string path = folder_;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + FileName;
}

TMailIdentity TIdentityStore::Load() const {
    std::string secret;
    if (SecretServiceReachable(useSecretService_) && SecretLoad(secret))
        return DecodeIdentity(secret);
    const int fd = open(FilePath().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string text;
    char buffer[4096];
    ssize_t n;
    // The size check comes before each append, so at most 65536 plus one buffer's worth of bytes
    // is read.
    while ((n = read(fd, buffer, sizeof buffer)) > 0 && text.size() < 65536)
        text.append(buffer, size_t(n));
    close(fd);
    return DecodeIdentity(text);
}

bool TIdentityStore::Save(const TMailIdentity& identity, std::string& error) const {
    const std::string path = FilePath();
    if (SecretServiceReachable(useSecretService_) &&
        SecretSave(identity.Exists() ? EncodeIdentity(identity) : "")) {
        // Kept there: no copy stays on disk. Refused, the file keeps it.
        if (unlink(path.c_str()) != 0 && errno != ENOENT) {
            error = path + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    if (!identity.Exists()) {
        if (unlink(path.c_str()) != 0 && errno != ENOENT) {
            error = path + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    // Made with mode 0600 from the start, filled, then renamed over the old
    // one, so the password is never readable by others, not even for a moment.
    const std::string temporary = path + ".new";
    // Removes a leftover temporary file first, because O_EXCL would otherwise make the open fail.
    unlink(temporary.c_str());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = temporary + ": " + std::strerror(errno);
        return false;
    }
    const std::string text = EncodeIdentity(identity);
    // A short write counts as failure. fchmod sets the mode to exactly 0600 whatever the umask
    // did. fsync makes sure the data is on disk before the rename replaces the old file.
    const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size()) &&
                         fchmod(fd, 0600) == 0 && fsync(fd) == 0;
    // Saved here because close may overwrite errno.
    const int writeErrno = errno;
    close(fd);
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        // Reports the rename's errno when the writing succeeded and the saved write errno
        // otherwise, then removes the temporary file.
        error = path + ": " + std::strerror(written ? errno : writeErrno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}
