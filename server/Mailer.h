#pragma once

#include <atomic>
#include <string>

// Sends the server's e-mails (activation links, new passwords, changed
// details). By default each message is written as an ".eml" file into the
// outbox folder, complete or not at all (written under a temporary name and
// renamed); with a sendmail program configured, it is piped to
// "sendmail -t -i" instead.
class TMailer {
  public:
    TMailer(std::string outbox, std::string sendmail, std::string from)
        : FOutbox(std::move(outbox)), FSendmail(std::move(sendmail)), FFrom(std::move(from)) {}

    // False when the message could not be handed on.
    [[nodiscard]] bool Send(const std::string& to, const std::string& subject,
                            const std::string& body);
    // The whole message, headers and body, with CR LF line ends.
    std::string Compose(const std::string& to, const std::string& subject,
                        const std::string& body) const;

  private:
    bool WriteOutbox(const std::string& message);
    bool Pipe(const std::string& message);

    std::string FOutbox;
    std::string FSendmail;
    std::string FFrom;
    std::atomic<unsigned> FCounter{0};
};
