#pragma once

#include "tests/server/ServerProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <memory>
#include <string>
#include <vector>

using TFields = std::vector<std::pair<std::string, std::string>>;

// A field of a record or answer the way the game reads it: the record split
// at "&&", the field that starts with the key.
std::string FieldOf(const std::string& record, const std::string& key);
// The same field the way older clients read it: after the key's first
// occurrence anywhere, up to the next "&&".
std::string OldFieldOf(const std::string& record, const std::string& key);
// The lines of an answer (CR LF or LF).
std::vector<std::string> Lines(const std::string& answer);

// One server on a fresh data folder, and a keep-alive client for it.
class MailboxFixture : public ::testing::Test {
  protected:
    void SetUp() override { Start({}); }
    void Start(const std::vector<std::string>& extra);

    // The answer body to a form request; "no answer" when none came.
    std::string Post(const std::string& path, const TFields& fields);
    std::string Mailbox(const TFields& fields) { return Post("/jigmail/mailbox.php", fields); }
    std::string Jigsaws(const TFields& fields) { return Post("/jigmail/getjigsaw.php", fields); }
    // An upload as the game sends it (comma before "boundary=" unless
    // semicolon is set); the answer body.
    std::string Send(const std::string& user, const std::string& to, const std::string& file,
                     const std::string& subject = "Here's a jigsaw I made for you...",
                     const std::string& title = "Owl", const std::string& flags = "0",
                     bool semicolon = false);
    httplib::Result SendRaw(const std::string& contentType, const std::string& body);
    // Sends bytes on a connection of its own, closes its sending half when
    // asked, and returns what comes back until the server closes, until the
    // answer holds `until`, or for at most five seconds.
    std::string Exchange(const std::string& bytes, bool closeSending, const std::string& until);

    // Registers the user and opens the activation link the server mailed.
    void MakeUser(const std::string& user);
    std::string Register(const std::string& user);
    // The activation link in the newest e-mail to user's address.
    std::string ActivationPath(const std::string& user);
    // Every e-mail in the outbox, oldest first.
    std::vector<std::string> Mails();

    std::string List(const std::string& user);
    // The list's records.
    std::vector<std::string> Records(const std::string& user);

    static std::string PasswordOf(const std::string& user) { return "pw-" + user; }
    static std::string EmailOf(const std::string& user) { return user + "@example.org"; }

    TTempDir Dir;
    std::unique_ptr<TServerProcess> Server;
    std::unique_ptr<httplib::Client> Client;
};
