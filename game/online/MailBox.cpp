/*
 * TMailBox is the client side of the jigsaw mailbox. It holds the identity, server address, check
 * schedule, waiting count and record list under lock_, and turns each mailbox task into a form
 * post through the Ask overloads, which send a password only to https or to this machine. Fetch
 * downloads each listed jigsaw, checks it, saves it in the In box and acknowledges it; Send and
 * CheckSend post a multipart upload. A worker thread started by Start runs Run, which lists the
 * mailbox when the schedule says so and reports waiting jigsaws through the notice callback until
 * Stop joins it. Settings go to and from an INI file, and the buddy list to its own file.
 */
#include "game/online/MailBox.h"

#include "game/format/FileSource.h"
#include "game/format/JigsawReader.h"
#include "game/format/JigsawWriter.h"
#include "game/online/HttpClient.h"
#include "game/online/InBoxNames.h"
#include "game/platform/AtomicFile.h"
#include "game/platform/IniFile.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

namespace {

// These paths are appended to the server base address: one for account tasks, one for the jigsaw
// list and downloads, and one for uploads.
constexpr const char* MailboxPath = "/jigmail/mailbox.php";
constexpr const char* GetJigsawPath = "/jigmail/getjigsaw.php";
constexpr const char* SendJigsawPath = "/jigmail/sendjigsaw.php";
// A fetched body shorter than this is taken as a server answer, not a jigsaw.
constexpr size_t HeaderSize = 4457;

// Names go in as they are and values are URL-encoded: {{"JBTask","Login"},{"JBEmail","a b"}} gives
// "JBTask=Login&JBEmail=a%20b".
std::string Form(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty())
            body += '&';
        body += name + '=' + THttpClient::UrlEncode(value);
    }
    return body;
}

std::string Format(const char* pattern, const std::string& a, const std::string& b = {}) {
    std::string text = pattern;
    // The first "%s" takes a and the next takes b; with fewer markers, the rest of the values go
    // unused.
    for (const std::string* value : {&a, &b}) {
        const size_t at = text.find("%s");
        if (at == std::string::npos)
            break;
        text.replace(at, 2, *value);
    }
    return text;
}

std::string BaseUrl(std::string server) {
    while (!server.empty() && server.back() == '/')
        server.pop_back();
    return server;
}

std::string Boundary() {
    std::random_device device;
    char text[16];
    // Eight random hex digits make each upload's boundary different; the 16-byte buffer holds them
    // with the terminator.
    std::snprintf(text, sizeof text, "%08X", unsigned(device()));
    return std::string(text) + "_Synapse_boundary";
}

// Text for a quoted header value: no quotes or line ends.
std::string Quotable(std::string text) {
    // A quote, backslash or line end in a file name would end the quoted filename value or the
    // header line, so each one becomes '_'.
    for (char& c : text)
        if (c == '"' || c == '\r' || c == '\n' || c == '\\')
            c = '_';
    return text;
}

TMailStatus StatusOfCode(int code) {
    switch (code) {
    case 0:
        return TMailStatus::Normal;
    case 8:
        return TMailStatus::BadLogin;
    case 12:
        return TMailStatus::Disabled;
    case 13:
        return TMailStatus::NotActivated;
    default:
        // Any other code is a technical error, including the -1 that a non-numeric code gives.
        return TMailStatus::TechnicalError;
    }
}

} // namespace

const char* MailStatusText(TMailStatus status) {
    switch (status) {
    case TMailStatus::NoMailbox:
        return "You have not created a jigsaw mailbox yet.";
    case TMailStatus::Asking:
        return "Server not responding, please try later...";
    case TMailStatus::BadLogin:
        return "Your UserName/Password does not match any known mailbox.";
    case TMailStatus::TechnicalError:
        return "A technical error occurred trying to query the mailbox.";
    case TMailStatus::Disabled:
        return "Mailbox has been disabled by the WebMaster.";
    case TMailStatus::NotActivated:
        return "Please activate it using the e-mail sent to you. Click Update if you need to send "
               "it again.";
    case TMailStatus::Normal:
        return "Normal";
    }
    // This is reached only for a value outside the enumerators.
    return "";
}

THttpUpload JigsawUpload(const std::string& boundary, const std::string& path,
                         const std::vector<std::pair<std::string, std::string>>& fields) {
    THttpUpload upload;
    // The file part opens the body: Head holds the boundary and the part header, and FilePath
    // supplies the bytes. Each field then follows in Tail as its own part, before the closing
    // boundary that ends in "--".
    upload.ContentType = "multipart/form-data; boundary=" + boundary;
    // Only the base name goes to the server; an empty path gives an empty filename and no file
    // bytes.
    const std::string base = std::filesystem::path(path).filename().string();
    upload.Head = "--" + boundary +
                  "\r\ncontent-disposition: form-data; name=\"JBUserFile\"; filename=\"" +
                  Quotable(base) + "\"\r\nContent-Type: Application/octet-string\r\n\r\n";
    upload.FilePath = path;
    for (const auto& [name, value] : fields)
        upload.Tail += "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name +
                       "\"\r\n\r\n" + value;
    upload.Tail += "\r\n--" + boundary + "--\r\n";
    return upload;
}

TMailBox::TMailBox(std::string folder, bool useSecretService)
    : folder_(std::move(folder)), useSecretService_(useSecretService), today_(TodayDayNumber) {
    // today_ starts as the real day counter and SetToday can replace it. The identity comes from
    // the store at once, and the buddy list from Buddies.ini in the same folder.
    identity_ = TIdentityStore(folder_, useSecretService_).Load();
    buddies_.Load(folder_ + "/Buddies.ini");
}

TMailBox::~TMailBox() {
    // The worker uses this object, so it is stopped and joined before any member is destroyed.
    Stop();
}

void TMailBox::LoadSettings(const TIniFile& ini) {
    std::lock_guard guard(lock_);
    // An interval below 1 becomes 1, and a mode outside 0..2 becomes 1.
    schedule_.IntervalDays = std::max(1, ini.ReadInteger("History", "ChkDaysJBox", 2));
    schedule_.Mode = ini.ReadInteger("History", "ChkIndexJBox", 1);
    if (schedule_.Mode < 0 || schedule_.Mode > 2)
        schedule_.Mode = 1;
    schedule_.LastCheckDay = ini.ReadInteger("History", "LastChkJBox", 0);
    // The saved count is kept, while records_ starts empty until the next list replaces both.
    count_ = std::max(0, ini.ReadInteger("History", "NumJigsJBox", 0));
    records_.clear();
    lastRecipient_ = ini.ReadString("Options", "Last send to", "");
    server_ = ini.ReadString("Options", "Mailbox server", "");
}

void TMailBox::SaveSettings(TIniFile& ini) const {
    std::lock_guard guard(lock_);
    ini.WriteInteger("History", "ChkDaysJBox", schedule_.IntervalDays);
    ini.WriteInteger("History", "ChkIndexJBox", schedule_.Mode);
    ini.WriteInteger("History", "LastChkJBox", schedule_.LastCheckDay);
    ini.WriteInteger("History", "NumJigsJBox", count_);
    ini.WriteString("Options", "Last send to", lastRecipient_);
    ini.WriteString("Options", "Mailbox server", server_);
    // The identity lives in the secret store only.
    ini.DeleteKey("Options", "MBoxIdent");
}

bool TMailBox::SaveBuddies(std::string& error) const {
    // The buddy list is saved apart from the INI settings, to Buddies.ini in the folder.
    return buddies_.Save(folder_ + "/Buddies.ini", error);
}

std::string TMailBox::Server() const {
    std::lock_guard guard(lock_);
    return server_;
}

void TMailBox::SetServer(const std::string& url) {
    std::lock_guard guard(lock_);
    server_ = url;
}

TMailIdentity TMailBox::Identity() const {
    std::lock_guard guard(lock_);
    return identity_;
}

TMailSchedule TMailBox::Schedule() const {
    std::lock_guard guard(lock_);
    return schedule_;
}

void TMailBox::SetSchedule(int intervalDays, int mode) {
    std::lock_guard guard(lock_);
    schedule_.IntervalDays = std::max(1, intervalDays);
    schedule_.Mode = mode;
}

std::string TMailBox::LastRecipient() const {
    std::lock_guard guard(lock_);
    return lastRecipient_;
}

void TMailBox::SetLastRecipient(const std::string& user) {
    std::lock_guard guard(lock_);
    lastRecipient_ = user;
}

int TMailBox::WaitingCount() const {
    std::lock_guard guard(lock_);
    return count_;
}

std::vector<TMailRecord> TMailBox::Records() const {
    std::lock_guard guard(lock_);
    return records_;
}

// 1 gives "You have 1 jigsaw in your jigsaw mailbox"; any other count takes the plural.
std::string TMailBox::NoticeText(int count) {
    return "You have " + std::to_string(count) + (count == 1 ? " jigsaw" : " jigsaws") +
           " in your jigsaw mailbox";
}

TMailBox::TSnapshot TMailBox::Snap() const {
    std::lock_guard guard(lock_);
    // A single lock gives identity, server and schedule as they stood at one moment, for work that
    // then runs unlocked.
    return {identity_, server_, schedule_};
}

bool TMailBox::StoreIdentity(const TMailIdentity& identity, std::string& error) {
    // The store is written first, outside the lock; the copy in memory changes only if that write
    // succeeded.
    if (!TIdentityStore(folder_, useSecretService_).Save(identity, error))
        return false;
    std::lock_guard guard(lock_);
    identity_ = identity;
    return true;
}

TMailReply TMailBox::Ask(THttpClient& client, const std::string& path, const std::string& body,
                         bool secret, THttpResult& result) {
    // Server() takes its own lock, so this overload can run on the worker while another thread
    // changes the server.
    const std::string server = BaseUrl(Server());
    // With no server set, the reply is a failure and no request is made.
    if (server.empty())
        return TMailReply::Failure(NoServer);
    // Only tasks that carry a password are held to RefusalForSecret.
    if (secret) {
        const std::string refusal = THttpClient::RefusalForSecret(server);
        if (!refusal.empty())
            return TMailReply::Failure(refusal);
    }
    result = client.PostForm(server + path, body);
    // A stop gives an empty message with Stopped set, so callers can tell it apart from a failure
    // that should be shown.
    if (result.Stopped) {
        TMailReply stopped = TMailReply::Failure("");
        stopped.Stopped = true;
        return stopped;
    }
    // Done also covers HTTP error statuses that came with a body; the caller parses that body for
    // the server's code.
    if (!result.Done)
        return TMailReply::Failure(NoConnection);
    return TMailReply::Success();
}

TMailReply TMailBox::Ask(const std::string& path, const std::string& body, bool secret,
                         TMailAnswer& answer) {
    // Each call gets a fresh client with the default timeouts and no progress callback.
    THttpClient client;
    THttpResult result;
    TMailReply reply = Ask(client, path, body, secret, result);
    if (reply.Ok)
        answer = ParseMailAnswer(result.Body);
    return reply;
}

TMailReply TMailBox::Register(const TMailIdentity& identity) {
    TMailAnswer answer;
    TMailReply reply = Ask(MailboxPath,
                           Form({{"JBTask", "Register"},
                                 {"JBUser", identity.User},
                                 {"JBName", identity.Name},
                                 {"JBEmail", identity.Email},
                                 {"JBPassword", identity.Pass}}),
                           true, answer);
    if (!reply.Ok)
        return reply;
    // The server's code goes with the failure as a number, or -1 when it is not one.
    if (!answer.Ok())
        return TMailReply::Failure("I'm sorry, the create jigsaw mailbox request failed. Reason: " +
                                       answer.Reason,
                                   answer.Number());
    std::string error;
    // The identity is stored only after the server has created the box; a storing failure is
    // reported even though the box exists.
    if (!StoreIdentity(identity, error))
        return TMailReply::Failure("Your mailbox was created but could not be remembered: " +
                                   error);
    return TMailReply::Success(
        "Thank you, a confirmation e-mail has been sent to you. Please click on the activation "
        "link in the e-mail to activate your new jigsaw mailbox.");
}

TMailReply TMailBox::Login(const std::string& email, const std::string& password) {
    TMailAnswer answer;
    TMailReply reply =
        Ask(MailboxPath, Form({{"JBTask", "Login"}, {"JBEmail", email}, {"JBPassword", password}}),
            true, answer);
    if (!reply.Ok)
        return reply;
    if (!answer.Ok())
        return TMailReply::Failure("Unable to login. Reason: " + answer.Reason, answer.Number());
    // User and full name come from the server's answer fields, since only the e-mail and password
    // were sent.
    TMailIdentity identity{FieldValue(answer.Fields, "username:"),
                           FieldValue(answer.Fields, "fullname:"), email, password};
    std::string error;
    if (!StoreIdentity(identity, error))
        return TMailReply::Failure("You are logged in but your login could not be remembered: " +
                                   error);
    reply =
        TMailReply::Success("Thank you, you have successfully logged in to your jigsaw mailbox.");
    // A failed first list does not undo the login; its message is added to the reply.
    const TMailReply list = ListJigsaws(false);
    if (!list.Ok)
        reply.Message += "\n\n" + list.Message;
    // A login during the session starts the background checks at once.
    Wake();
    // The notice lets the callback pick up the count from the list just fetched.
    Notice();
    return reply;
}

TMailReply TMailBox::Forgot(const std::string& email) {
    TMailAnswer answer;
    // secret is false because no password is sent, so this task is not held to https.
    TMailReply reply =
        Ask(MailboxPath, Form({{"JBTask", "Forgot"}, {"JBEmail", email}}), false, answer);
    if (!reply.Ok)
        return reply;
    if (!answer.Ok())
        return TMailReply::Failure("Unable to retrieve login details. Reason: " + answer.Reason,
                                   answer.Number());
    return TMailReply::Success("Thank you, an e-mail with a new password has been sent to that "
                               "e-mail address. Use it to login here.");
}

TMailReply TMailBox::QueryStatus() {
    const TMailIdentity identity = Identity();
    if (!identity.Exists()) {
        // Without a stored identity, no request is made and the status becomes NoMailbox.
        status_ = TMailStatus::NoMailbox;
        return TMailReply::Success();
    }
    // Asking stays in place when the request fails, so the text shown is the one for a server that
    // does not answer.
    status_ = TMailStatus::Asking;
    TMailAnswer answer;
    TMailReply reply = Ask(
        MailboxPath,
        Form({{"JBTask", "GetStatus"}, {"JBUser", identity.User}, {"JBPassword", identity.Pass}}),
        true, answer);
    if (!reply.Ok)
        return reply;
    // The numeric code picks the status: 0 Normal, 8 BadLogin, 12 Disabled, 13 NotActivated, and
    // anything else TechnicalError.
    status_ = StatusOfCode(answer.Number());
    // contact_ changes only when the answer is a success.
    if (answer.Ok())
        contact_ = FieldValue(answer.Fields, "contact:") == "1";
    if (status_ == TMailStatus::TechnicalError)
        return TMailReply::Failure(
            "Unable to retrieve jigsaw mailbox status. Reason: " + answer.Reason, answer.Number());
    // BadLogin, Disabled and NotActivated still return a success reply, carrying the server's
    // code.
    reply.Code = answer.Number();
    return reply;
}

TMailReply TMailBox::Update(const TMailIdentity& changed, bool contact) {
    const TMailIdentity old = Identity();
    TMailAnswer answer;
    // The old user and password log in, and the new values are sent alongside them.
    TMailReply reply = Ask(MailboxPath,
                           Form({{"JBTask", "Update"},
                                 {"JBUser", old.User},
                                 {"JBPassword", old.Pass},
                                 {"JBNewUser", changed.User},
                                 {"JBNewPass", changed.Pass},
                                 {"JBNewEmail", changed.Email},
                                 {"JBNewName", changed.Name},
                                 {"JBNewContact", contact ? "1" : "0"}}),
                           true, answer);
    if (!reply.Ok)
        return reply;
    if (!answer.Ok())
        return TMailReply::Failure("Unable to update your profile. Reason: " + answer.Reason,
                                   answer.Number());
    contact_ = contact;
    TMailIdentity stored = changed;
    // An empty new password keeps the old one in the local store.
    if (stored.Pass.empty())
        stored.Pass = old.Pass;
    std::string error;
    if (!StoreIdentity(stored, error))
        return TMailReply::Failure("Your profile was updated but could not be remembered: " +
                                   error);
    return TMailReply::Success("Thank you, an e-mail confirming your new details has been sent to "
                               "the e-mail address supplied.");
}

TMailReply TMailBox::DeleteBox() {
    const TMailIdentity identity = Identity();
    TMailAnswer answer;
    TMailReply reply = Ask(
        MailboxPath,
        Form({{"JBTask", "DeleteBox"}, {"JBUser", identity.User}, {"JBPassword", identity.Pass}}),
        true, answer);
    if (!reply.Ok)
        return reply;
    if (!answer.Ok())
        return TMailReply::Failure("Unable to delete your jigsaw mailbox. Reason: " + answer.Reason,
                                   answer.Number());
    std::string error;
    // Emptying the store may fail; the deletion still counts, and the error is added to the
    // message.
    StoreIdentity({}, error);
    {
        std::lock_guard guard(lock_);
        // identity_ is cleared here as well, since StoreIdentity leaves memory unchanged when
        // storing fails.
        identity_ = {};
        records_.clear();
        count_ = 0;
    }
    status_ = TMailStatus::NoMailbox;
    Notice();
    return TMailReply::Success(error.empty() ? "Your jigsaw mailbox has been deleted."
                                             : "Your jigsaw mailbox has been deleted.\n\n" + error);
}

// ListJigsaws makes its own client while ListWith takes the caller's, so the worker can pass its
// client with short timeouts and a stop check.
TMailReply TMailBox::ListJigsaws(bool quiet) {
    THttpClient client;
    return ListWith(client, quiet);
}

TMailReply TMailBox::ListWith(THttpClient& client, bool quiet) {
    const TSnapshot snap = Snap();
    {
        // Emptied before asking; a failure leaves it empty, and the count
        // follows the list so the two never disagree.
        std::lock_guard guard(lock_);
        records_.clear();
        count_ = 0;
    }
    THttpResult result;
    TMailReply reply = Ask(client, GetJigsawPath,
                           Form({{"JBTask", "GetJigsawList"},
                                 {"JBUser", snap.Identity.User},
                                 {"JBPassword", snap.Identity.Pass}}),
                           true, result);
    // quiet turns every failure message into an empty one, for background checks.
    if (!reply.Ok)
        return quiet ? TMailReply::Failure("") : reply;
    const TMailAnswer answer = ParseMailAnswer(result.Body);
    if (!answer.Ok())
        return TMailReply::Failure(
            quiet ? ""
                  : "Unable to retrieve message list from jigsaw mailbox. Reason: " + answer.Reason,
            answer.Number());
    std::vector<TMailRecord> records;
    // Each answer line after the first is one record.
    for (const std::string& line : answer.Lines)
        records.push_back(ParseMailRecord(line));
    std::lock_guard guard(lock_);
    records_ = std::move(records);
    // Records and count are set under one lock, as a pair.
    count_ = int(records_.size());
    return TMailReply::Success();
}

TMailReply TMailBox::RemoveJigsaw(const std::string& task, const std::string& emailId) {
    const TMailIdentity identity = Identity();
    TMailAnswer answer;
    // task names the server action, such as the "AckJigsaw" that Fetch passes.
    TMailReply reply = Ask(GetJigsawPath,
                           Form({{"JBTask", task},
                                 {"JBUser", identity.User},
                                 {"JBPassword", identity.Pass},
                                 {"JBEmailID", emailId}}),
                           true, answer);
    // A transport failure keeps its own reply; an answer that is not OK becomes a failure with the
    // server's reason.
    if (reply.Ok && !answer.Ok())
        reply = TMailReply::Failure("Unable to delete msg on server. Reason: " + answer.Reason,
                                    answer.Number());
    // The list is fetched again whatever happened, so the count follows the server; a remove
    // failure outranks a list failure.
    const TMailReply list = ListJigsaws(false);
    Notice();
    if (reply.Ok && !list.Ok)
        return list;
    return reply;
}

TMailReply TMailBox::Fetch(const std::string& inBox, TTransferWatch& watch) {
    const TSnapshot snap = Snap();
    // A copy: every acknowledgement replaces the shared list.
    const std::vector<TMailRecord> records = Records();
    // expected is the sum of the listed sizes: records of 5000 and 7000 bytes give 12000, and
    // during the second download the watch sees the bytes moved for the first plus those of the
    // second so far.
    uint64_t expected = 0;
    for (const TMailRecord& r : records)
        expected += r.FileSize;
    uint64_t before = 0, moved = 0;
    THttpClient client;
    // The lambda captures by reference; before, moved and watch all outlive client, a local of
    // this call.
    client.SetProgress([&](uint64_t now) {
        moved = now;
        return watch.Moved(before + now, expected);
    });
    for (const TMailRecord& record : records) {
        const std::string name = InBoxNames::SafeName(record.FileName);
        watch.FileStarted(name);
        THttpResult result;
        // moved restarts at 0 for each file, and after the request its last value is added to
        // before.
        moved = 0;
        TMailReply reply = Ask(client, GetJigsawPath,
                               Form({{"JBTask", "GetJigsaw"},
                                     {"JBUser", snap.Identity.User},
                                     {"JBPassword", snap.Identity.Pass},
                                     {"JBEmailID", record.EmailId}}),
                               true, result);
        before += moved;
        if (!reply.Ok)
            return reply;
        // A body shorter than HeaderSize is a server answer, and its reason is shown; a body whose
        // size differs from the listed one counts as incomplete.
        if (result.Body.size() < HeaderSize)
            return TMailReply::Failure(Format("I'm sorry, unable to fetch jigsaw %s. Reason: %s",
                                              name, ParseMailAnswer(result.Body).Reason));
        if (result.Body.size() != record.FileSize)
            return TMailReply::Failure(Format("I'm sorry, unable to fetch jigsaw %s. Reason: %s",
                                              name, "it arrived incomplete."));
        // A taken name gets a number: "owl.jsm", then "owl 1.jsm".
        const auto path = InBoxNames::FreePath(inBox, name);
        std::string error;
        if (!path)
            return TMailReply::Failure("There is no free file name for " + name + " in " + inBox +
                                       ".");
        // A write failure stops the whole fetch with the writer's error.
        if (!WriteFileAtomically(*path, result.Body, error))
            return TMailReply::Failure(error);
        // The whole file is checked, and marked, before the server drops its copy.
        TJigsawHeader header;
        TBoardInfo info;
        TFileSource source(*path);
        const bool good = ReadJigsawRecords(source, header, info, info.BoardColour).Ok() &&
                          IsPlayable(header) && CheckJigsawLayout(source, header, info).Ok();
        if (!good) {
            // A file that fails the checks is deleted, and no acknowledgement is sent for it.
            std::filesystem::remove(*path);
            return TMailReply::Failure(
                Format("Jigsaw %s is not a format we support or may not have been received "
                       "correctly. Please try fetching it again.",
                       record.Title.empty() ? name : record.Title));
        }
        // For a mystery record, the saved header is marked before the acknowledgement.
        if (record.Mystery()) {
            header.MysteryMark = TJigsawHeader::MysteryValue;
            const TFileResult marked = UpdateJigsawHeader(*path, header);
            if (!marked.Ok())
                return TMailReply::Failure(marked.Message);
        }
        // RemoveJigsaw makes its own client, so the acknowledgement and the list after it move no
        // progress.
        reply = RemoveJigsaw("AckJigsaw", record.EmailId);
        // Fetched is reported even when the acknowledgement failed, because the file is already
        // saved.
        watch.Fetched(*path);
        // The first failure ends the loop; files before it stay saved and acknowledged.
        if (!reply.Ok)
            return reply;
    }
    return TMailReply::Success();
}

TMailReply TMailBox::Upload(const std::string& path, const std::string& recipient,
                            const std::string& subject, const std::string& title, bool mystery,
                            TTransferWatch* watch, uint64_t expected) {
    const TSnapshot snap = Snap();
    const std::string server = BaseUrl(snap.Server);
    if (server.empty())
        return TMailReply::Failure(NoServer);
    // Every upload carries the password, so the address is always held to RefusalForSecret.
    const std::string refusal = THttpClient::RefusalForSecret(server);
    if (!refusal.empty())
        return TMailReply::Failure(refusal);
    // Credentials and send details go as form parts after the file bytes, in this order.
    const THttpUpload upload = JigsawUpload(Boundary(), path,
                                            {{"JBUser", snap.Identity.User},
                                             {"JBPassword", snap.Identity.Pass},
                                             {"JBSendTo", recipient},
                                             {"JBSubject", subject},
                                             {"JBTitle", title},
                                             {"JBFlags", mystery ? "1" : "0"}});
    THttpClient client;
    // watch and expected are captured by reference, and both outlive client.
    if (watch)
        client.SetProgress([&](uint64_t moved) { return watch->Moved(moved, expected); });
    const THttpResult result = client.PostUpload(server + SendJigsawPath, upload);
    // Stopped is checked before Done, as in Ask.
    if (result.Stopped) {
        TMailReply stopped = TMailReply::Failure("");
        stopped.Stopped = true;
        return stopped;
    }
    if (!result.Done)
        return TMailReply::Failure(NoConnection);
    const TMailAnswer answer = ParseMailAnswer(result.Body);
    if (!answer.Ok())
        return TMailReply::Failure("I'm sorry, the send failed. Reason: " + answer.Reason,
                                   answer.Number());
    return TMailReply::Success();
}

TMailReply TMailBox::CheckSend(const std::string& recipient, const std::string& subject,
                               bool mystery) {
    // No file bytes: the server answers whether it would take the jigsaw.
    TMailReply reply = Upload("", recipient, subject, "", mystery, nullptr, 0);
    return reply;
}

TMailReply TMailBox::Send(const std::string& path, const std::string& recipient,
                          const std::string& subject, bool mystery, TTransferWatch& watch) {
    TJigsawHeader header;
    // The title sent is the one in the jigsaw's header, and a file that is no playable jigsaw is
    // refused before any request.
    const TFileResult read = ReadJigsawHeader(path, header);
    if (!read.Ok() || !IsPlayable(header))
        return TMailReply::Failure("Unable to read " + path +
                                   " which is not a valid jigsaw or perhaps has not been "
                                   "installed correctly.");
    std::error_code ec;
    // The size only scales the progress watch; PostUpload measures the file itself.
    const uint64_t size = std::filesystem::file_size(path, ec);
    watch.FileStarted(std::filesystem::path(path).filename().string());
    TMailReply reply = Upload(path, recipient, subject, header.Title, mystery, &watch, size);
    if (!reply.Ok)
        return reply;
    reply.Message = "Your jigsaw has been sent successfully.";
    // Sending to one's own user name, in any case, refreshes the list so the new jigsaw is counted
    // at once.
    if (SameUserName(recipient, Identity().User)) {
        const TMailReply list = ListJigsaws(false);
        Notice();
        if (!list.Ok)
            reply.Message += "\n\n" + list.Message;
    }
    return reply;
}

void TMailBox::SetNotice(std::function<void()> notice) {
    notice_ = std::move(notice);
}

void TMailBox::SetToday(std::function<int()> today) {
    today_ = std::move(today);
}

void TMailBox::Notice() {
    // Without a callback, a notice does nothing.
    if (notice_)
        notice_();
}

void TMailBox::Start() {
    // A worker that is already running is left as it is.
    if (worker_.joinable())
        return;
    // stopping_ is reset before the thread starts, so a Start after Stop runs again.
    stopping_ = false;
    worker_ = std::thread([this] { Run(); });
}

void TMailBox::Wake() {
    // woken_ is set under lock_, so Run's wait cannot miss it between checking and sleeping.
    std::lock_guard guard(lock_);
    woken_ = true;
    wakeEvent_.notify_all();
}

void TMailBox::Stop() {
    if (!worker_.joinable())
        return;
    // Setting stopping_ first lets Wake end both of Run's waits and lets the progress callback
    // abort a running transfer; join then waits for the round to finish.
    stopping_ = true;
    Wake();
    worker_.join();
}

void TMailBox::Run() {
    THttpClient client;
    // Short timeouts: the game waits for this thread when it closes.
    client.SetTimeouts(10, 20);
    // Once stopping_ is set, returning false aborts any request in progress.
    client.SetProgress([this](uint64_t) { return !stopping_; });
    bool firstRound = true;
    while (!stopping_) {
        const auto started = std::chrono::steady_clock::now();
        const TSnapshot snap = Snap();
        const int today = today_();
        // A round checks the mailbox only when there is an identity, a server and a due schedule.
        if (snap.Identity.Exists() && !snap.Server.empty() &&
            MailCheckDue(snap.Schedule.Mode, snap.Schedule.IntervalDays, snap.Schedule.LastCheckDay,
                         today, firstRound)) {
            // LastCheckDay moves only on success, so a failed check is due again in the next
            // round.
            if (ListWith(client, true).Ok) {
                std::lock_guard guard(lock_);
                schedule_.LastCheckDay = today;
            }
        }
        // firstRound stays true until an identity exists, so the mode-1 check at start also
        // happens in the first round after a login.
        if (snap.Identity.Exists())
            firstRound = false;
        std::unique_lock guard(lock_);
        // Each round lasts at least a second from its start, and only stopping ends this wait
        // early.
        wakeEvent_.wait_until(guard, started + std::chrono::seconds(1),
                              [this] { return stopping_.load(); });
        if (stopping_)
            break;
        // The count is read under the lock, and the notice is made without it.
        const int count = count_;
        guard.unlock();
        if (count > 0)
            Notice();
        ++rounds_;
        guard.lock();
        // After the first round, each further round waits for Wake or Stop. A Wake during a round
        // leaves woken_ set, so the next wait returns at once.
        wakeEvent_.wait(guard, [this] { return woken_ || stopping_; });
        woken_ = false;
    }
}
