/*
 * Wraps one libcurl easy handle per THttpClient for blocking GET, form POST and streamed upload
 * requests. Each public request sets its method options and header list; Perform then adds the
 * shared options (protocols, certificate checks, timeouts, body collection, progress), runs the
 * transfer and resets the handle, so no option carries over to the next request. ReadUpload feeds
 * uploads from a TUploadReader that walks head, file and tail in that order. The static helpers
 * encode form values and decide whether a password may go to an address.
 */
#include "game/online/HttpClient.h"

#include <cassert>
#include <cstdio>
#include <curl/curl.h>
#include <fstream>
#include <mutex>

namespace {

void GlobalInit() {
    // curl_global_init runs once per process, however many clients are made on however many
    // threads.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t Collect(char* data, size_t size, size_t count, void* user) {
    // Each received chunk is appended to the std::string given as WRITEDATA; returning the full
    // count tells libcurl that every byte was taken.
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

int OnProgress(void* user, curl_off_t, curl_off_t downNow, curl_off_t, curl_off_t upNow) {
    auto* progress = static_cast<THttpProgress*>(user);
    // With no progress function set the transfer goes on. A false answer returns 1, which makes
    // libcurl abort with CURLE_ABORTED_BY_CALLBACK.
    if (!*progress)
        return 0;
    return (*progress)(uint64_t(downNow) + uint64_t(upNow)) ? 0 : 1;
}

// Head, file bytes, tail, handed to libcurl as it asks for them.
struct TUploadReader {
    // headAt and tailAt count the bytes of Head and Tail already handed out; fileDone marks the
    // file as read to its end, and failed marks a read error.
    const THttpUpload* upload = nullptr;
    std::ifstream file;
    size_t headAt = 0, tailAt = 0;
    bool fileDone = false;
    bool failed = false;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
    auto& r = *static_cast<TUploadReader*>(user);
    // Each call hands out at most UploadChunk bytes, so the progress callback runs between chunks
    // of a large file.
    size_t room = std::min(size * count, THttpClient::UploadChunk);
    const THttpUpload& u = *r.upload;
    // Head bytes go first, as many as fit; the file is reached only once Head is used up.
    if (r.headAt < u.Head.size()) {
        size_t n = std::min(room, u.Head.size() - r.headAt);
        u.Head.copy(buffer, n, r.headAt);
        r.headAt += n;
        return n;
    }
    if (!r.fileDone && r.file.is_open()) {
        // A short last read sets eof and fail, so the next call reads nothing and, unless the
        // stream is bad, moves on to the tail.
        r.file.read(buffer, std::streamsize(room));
        const auto n = size_t(r.file.gcount());
        if (n > 0)
            return n;
        if (r.file.bad()) {
            r.failed = true;
            // The abort ends the transfer as stopped; failed lets PostUpload report it as a read
            // error instead.
            return CURL_READFUNC_ABORT;
        }
        r.fileDone = true;
    }
    // Once the tail is used up this returns 0, which ends the body. With an empty FilePath the
    // file is never opened, so the tail follows straight after the head.
    size_t n = std::min(room, u.Tail.size() - r.tailAt);
    u.Tail.copy(buffer, n, r.tailAt);
    r.tailAt += n;
    return n;
}

bool IsLocalHost(const std::string& host) {
    // The IPv6 loopback is accepted both with and without brackets.
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
}

} // namespace

THttpClient::THttpClient() {
    GlobalInit();
    curl_ = curl_easy_init();
    assert(curl_);
}

THttpClient::~THttpClient() {
    curl_easy_cleanup(static_cast<CURL*>(curl_));
}

void THttpClient::SetTimeouts(long connectSeconds, long readSeconds) {
    connectSeconds_ = connectSeconds;
    readSeconds_ = readSeconds;
}

std::string THttpClient::UrlEncode(std::string_view value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : value) {
        // Each byte is judged unsigned, so a UTF-8 byte such as 0xC3 becomes "%C3"; "a b&c"
        // becomes "a%20b%26c".
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

std::string THttpClient::RefusalForSecret(const std::string& url) {
    CURLU* parsed = curl_url();
    std::string reason;
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) != CURLUE_OK) {
        reason = "The mailbox server address " + url + " is not a web address.";
    } else if (std::string(scheme) == "https") {
    } else if (std::string(scheme) == "http" && IsLocalHost(host)) {
    } else {
        reason = "The mailbox server address " + url +
                 " is not secure (https://), so your password will not be sent to it.";
    }
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(parsed);
    return reason;
}

THttpResult THttpClient::Perform(const std::string& url, void* headers) {
    CURL* c = static_cast<CURL*>(curl_);
    THttpResult result;
    // libcurl writes its message here. The buffer lives only for this call, and the reset at the
    // end drops libcurl's pointer to it.
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Only http and https are allowed, including after redirects or scheme changes.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // NOSIGNAL stops libcurl from using signals for timeouts, which is needed when it runs on
    // worker threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, connectSeconds_);
    // A read timeout: the transfer ends when less than a byte a second moves
    // for that long, however long the whole transfer takes.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, readSeconds_);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &result.Body);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &progress_);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(headers));
    const CURLcode code = curl_easy_perform(c);
    // Status is read even after a failure and stays 0 when no response came.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.Status);
    // An aborted transfer counts as stopped. An error status that came with a body counts as Done,
    // so the caller reads the server's own text; only an error status with an empty body becomes
    // an Error.
    if (code == CURLE_ABORTED_BY_CALLBACK) {
        result.Stopped = true;
        result.Error = "Stopped.";
    } else if (code != CURLE_OK) {
        result.Error = error[0] ? error : curl_easy_strerror(code);
    } else if (result.Status >= 400 && result.Body.empty()) {
        result.Error = "HTTP status " + std::to_string(result.Status);
    } else {
        result.Done = true;
    }
    // A failed request never hands back a partial body.
    if (!result.Done)
        result.Body.clear();
    // Options that PostForm, PostUpload or Get set before calling Perform apply to this one
    // request only.
    curl_easy_reset(c);
    return result;
}

THttpResult THttpClient::PostForm(const std::string& url, const std::string& body) {
    CURL* c = static_cast<CURL*>(curl_);
    curl_slist* headers =
        curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl reads the body from body's storage during Perform, and the explicit size lets it
    // carry any bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    THttpResult result = Perform(url, headers);
    curl_slist_free_all(headers);
    return result;
}

THttpResult THttpClient::PostUpload(const std::string& url, const THttpUpload& upload) {
    CURL* c = static_cast<CURL*>(curl_);
    TUploadReader reader;
    reader.upload = &upload;
    uint64_t fileSize = 0;
    if (!upload.FilePath.empty()) {
        // The file is opened at its end so that tellg gives the size, then rewound to the start.
        reader.file.open(upload.FilePath, std::ios::binary | std::ios::ate);
        if (!reader.file) {
            THttpResult failed;
            failed.Error = "Cannot read " + upload.FilePath + ".";
            return failed;
        }
        fileSize = uint64_t(reader.file.tellg());
        reader.file.seekg(0);
    }
    const std::string type = "Content-Type: " + upload.ContentType;
    curl_slist* headers = curl_slist_append(nullptr, type.c_str());
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    // No "Expect: 100-continue" pause before the body.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &reader);
    curl_easy_setopt(c, CURLOPT_UPLOAD_BUFFERSIZE, long(UploadChunk));
    // The exact total becomes the Content-Length: a head of 200 bytes, a file of 10000 and a tail
    // of 300 give 10500.
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE,
                     curl_off_t(upload.Head.size() + fileSize + upload.Tail.size()));
    THttpResult result = Perform(url, headers);
    curl_slist_free_all(headers);
    // A file read error overrides whatever Perform reported.
    if (reader.failed) {
        result.Done = false;
        result.Error = "Cannot read " + upload.FilePath + ".";
    }
    return result;
}

THttpResult THttpClient::Get(const std::string& url) {
    curl_easy_setopt(static_cast<CURL*>(curl_), CURLOPT_HTTPGET, 1L);
    curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    THttpResult result = Perform(url, headers);
    curl_slist_free_all(headers);
    return result;
}
