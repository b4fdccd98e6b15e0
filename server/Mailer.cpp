/*
 * Builds complete e-mails from a recipient, subject and text, and hands them on. Compose writes
 * the headers, each value forced onto one line, and a body with CR LF line ends. Send then either
 * drops the message into the outbox folder, when no sendmail program is set, or pipes it to that
 * program. The atomic counter is the only state that changes between calls.
 */
#include "server/Mailer.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Header values never carry a line end: nothing typed can add a header.
std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text)
        out += (c == '\r' || c == '\n') ? ' ' : c;
    return out;
}

std::string MailDate() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    // gmtime_r fills a tm owned by the caller, so concurrent sends share no static buffer; the
    // time is UTC, which is why the zone is a fixed +0000.
    gmtime_r(&now, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S +0000", &tm);
    return buf;
}

} // namespace

std::string TMailer::Compose(const std::string& to, const std::string& subject,
                             const std::string& body) const {
    std::string message = "From: " + OneLine(FFrom) + "\r\nTo: " + OneLine(to) +
                          "\r\nSubject: " + OneLine(subject) + "\r\nDate: " + MailDate() +
                          "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n"
                          "Content-Transfer-Encoding: 8bit\r\n\r\n";
    // Each bare LF becomes CR LF, so a body written with "\n" matches the headers' line ends.
    for (char c : body) {
        if (c == '\n')
            message += '\r';
        message += c;
    }
    return message;
}

bool TMailer::Send(const std::string& to, const std::string& subject, const std::string& body) {
    std::string message = Compose(to, subject, body);
    return FSendmail.empty() ? WriteOutbox(message) : Pipe(message);
}

bool TMailer::WriteOutbox(const std::string& message) {
    std::error_code ec;
    fs::create_directories(FOutbox, ec);
    auto stamp = std::chrono::duration_cast<std::chrono::microseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    // Microseconds, process id and the atomic counter together keep names apart across processes
    // and across sends within one microsecond.
    std::string base =
        std::to_string(stamp) + "-" + std::to_string(getpid()) + "-" + std::to_string(FCounter++);
    // The leading dot and the .tmp ending keep a half-written file from matching the .eml name.
    fs::path temp = fs::path(FOutbox) / ("." + base + ".tmp");
    fs::path final = fs::path(FOutbox) / (base + ".eml");
    {
        std::ofstream out(temp, std::ios::binary);
        out.write(message.data(), std::streamsize(message.size()));
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, final, ec);
    if (ec)
        fs::remove(temp, ec);
    return !ec;
}

bool TMailer::Pipe(const std::string& message) {
    // The program comes from the server's own command line, not a request.
    std::string command = FSendmail + " -t -i";
    FILE* pipe = popen(command.c_str(), "w");
    if (!pipe)
        return false;
    bool written = fwrite(message.data(), 1, message.size(), pipe) == message.size();
    int status = pclose(pipe);
    return written && status == 0;
}
