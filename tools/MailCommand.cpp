// jigtool mail SUBCOMMAND --server URL ...: the jigsaw mailbox from the
// shell, through the game's own mailbox code and its stored identity (in the
// data folder, so XDG_DATA_HOME picks the player).
#include "tools/Commands.h"

#include "game/online/InBoxNames.h"
#include "game/online/MailBox.h"
#include "game/platform/Folders.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

namespace {

// Sub is the first argument. Files collects every argument that is not an option. Values keeps one
// text per valued option, and Flags the bare switches that were given.
struct TMailLine {
    std::string Sub;
    std::vector<std::string> Files;
    std::map<std::string, std::string> Values;
    std::set<std::string> Flags;
};

// Scanning starts at index 1 because args[0] is the subcommand. The result is an error text, or
// empty when all arguments fit. A lone "-" counts as a file.
std::string Split(const TArgs& args, const std::set<std::string>& valued,
                  const std::set<std::string>& flags, TMailLine& line) {
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (valued.count(arg)) {
            if (i + 1 >= args.size())
                return arg + " needs a value";
            // The pre-increment takes the next argument as the value even when it starts with '-'.
            // A repeated option keeps its last value.
            line.Values[arg] = args[++i];
        } else if (flags.count(arg)) {
            line.Flags.insert(arg);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return "unknown option " + arg;
        } else {
            line.Files.push_back(arg);
        }
    }
    return {};
}

// An absent option and one given as an empty string both return empty, so callers testing empty()
// treat them the same.
std::string Value(const TMailLine& line, const std::string& name) {
    const auto it = line.Values.find(name);
    return it == line.Values.end() ? std::string() : it->second;
}

// The password from --password, else the first line of standard input, so
// that scripts need not put it on a command line others can see.
std::string Password(const TMailLine& line) {
    // Testing presence rather than emptiness means an explicit empty --password is used, and
    // standard input is not read.
    if (line.Values.count("--password"))
        return Value(line, "--password");
    std::string text;
    std::getline(std::cin, text);
    // Dropping a trailing CR lets a password piped from CR LF text match.
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    return text;
}

// Shows a reply; its exit status.
int Report(const TMailReply& reply) {
    // The message goes to stdout on success and stderr on failure. An empty message prints
    // nothing.
    if (!reply.Message.empty())
        std::fprintf(reply.Ok ? stdout : stderr, "%s\n", reply.Message.c_str());
    return reply.Ok ? 0 : 1;
}

// Prints nothing while a transfer runs, only the path of each fetched file on its own line. Moved
// returns true every time.
class TQuietWatch : public TTransferWatch {
  public:
    void FileStarted(const std::string&) override {}
    bool Moved(uint64_t, uint64_t) override { return true; }
    void Fetched(const std::string& path) override { std::printf("%s\n", path.c_str()); }
};

// Tabs and line breaks in a field would split a record or shift its columns, so they become
// spaces.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

int List(TMailBox& box) {
    const TMailReply reply = box.ListJigsaws(false);
    if (!reply.Ok)
        return Report(reply);
    // Each record is one line of nine tab-separated columns: id, time sent, user, full name,
    // title, subject, file name, size and flags.
    for (const TMailRecord& r : box.Records())
        std::printf("%s\t%s\t%s\t%s\t%s\t%s\t%s\t%llu\t%u\n", OneLine(r.EmailId).c_str(),
                    OneLine(r.TimeSent).c_str(), OneLine(r.UserName).c_str(),
                    OneLine(r.FullName).c_str(), OneLine(r.Title).c_str(),
                    OneLine(r.Subject).c_str(), OneLine(r.FileName).c_str(),
                    static_cast<unsigned long long>(r.FileSize), r.Flags);
    return 0;
}

int Fetch(TMailBox& box, const TMailLine& line) {
    std::string inBox = Value(line, "--to");
    if (inBox.empty())
        inBox = Folders::JigsawsFolder() + "In box";
    std::error_code ec;
    // The error_code overload keeps create_directories from throwing. Success, including an
    // already existing folder, is judged by is_directory instead.
    std::filesystem::create_directories(inBox, ec);
    if (!std::filesystem::is_directory(inBox))
        return Fail("Folder " + inBox +
                    " could not be created. The disk may be full, read-only or unmounted.");
    // Fetch runs only after a successful listing. A failed listing is reported and nothing is
    // fetched.
    TMailReply reply = box.ListJigsaws(false);
    if (!reply.Ok)
        return Report(reply);
    TQuietWatch watch;
    return Report(box.Fetch(inBox, watch));
}

int Send(TMailBox& box, const TMailLine& line) {
    if (line.Files.size() != 1 || Value(line, "--to").empty())
        return BadUsage("send needs one jigsaw FILE and --to USER");
    const std::string to = Value(line, "--to");
    // Testing presence keeps an explicit empty --subject instead of the default.
    const std::string subject = line.Values.count("--subject")
                                    ? Value(line, "--subject")
                                    : "Here's a jigsaw I made for you...";
    const bool mystery = line.Flags.count("--mystery") > 0;
    // A failed check is reported and the file is never sent.
    const TMailReply check = box.CheckSend(to, subject, mystery);
    if (!check.Ok)
        return Report(check);
    TQuietWatch watch;
    return Report(box.Send(line.Files[0], to, subject, mystery, watch));
}

} // namespace

// Exit status is 2 for usage errors and 1 for failures.
int MailCommand(const TArgs& args) {
    if (args.empty())
        return BadUsage("mail needs a subcommand: register, login, status, list, fetch, send, "
                        "delete-box");
    TMailLine line;
    line.Sub = args[0];
    std::string error =
        Split(args, {"--server", "--user", "--email", "--name", "--password", "--to", "--subject"},
              {"--mystery", "--yes"}, line);
    // Every subcommand needs --server, so this is checked before the mailbox is made.
    if (error.empty() && Value(line, "--server").empty())
        error = "--server URL is required";
    if (!error.empty())
        return BadUsage(error);
    TMailBox box(Folders::DataFolder(), false);
    box.SetServer(Value(line, "--server"));
    const std::string& sub = line.Sub;
    if (sub == "register") {
        if (Value(line, "--user").empty() || Value(line, "--email").empty())
            return BadUsage("register needs --user and --email");
        // The password is read last, after the required options are checked, so a usage error
        // never consumes standard input.
        return Report(box.Register({Value(line, "--user"), Value(line, "--name"),
                                    Value(line, "--email"), Password(line)}));
    }
    if (sub == "login") {
        if (Value(line, "--email").empty())
            return BadUsage("login needs --email");
        return Report(box.Login(Value(line, "--email"), Password(line)));
    }
    // Only register and login get past this point without a stored identity. Any other word, even
    // an unknown subcommand, is reported as having no mailbox.
    if (!box.HasIdentity())
        return Fail(MailStatusText(TMailStatus::NoMailbox));
    if (sub == "status") {
        const TMailReply reply = box.QueryStatus();
        // Asking still: no answer came.
        if (box.Status() == TMailStatus::Asking)
            return Report(reply);
        std::printf("Mailbox status: %s\n", MailStatusText(box.Status()));
        Report(reply);
        // The exit status depends only on the status being Normal, not on whether the reply
        // succeeded.
        return box.Status() == TMailStatus::Normal ? 0 : 1;
    }
    if (sub == "list")
        return List(box);
    if (sub == "fetch")
        return Fetch(box, line);
    if (sub == "send")
        return Send(box, line);
    if (sub == "delete-box") {
        if (!line.Flags.count("--yes"))
            return BadUsage("delete-box cannot be undone: add --yes");
        return Report(box.DeleteBox());
    }
    return BadUsage("unknown mail subcommand " + sub);
}
