/*
 * Carries out the mailbox tasks the HTTP layer hands over. Account tasks go through Mailbox,
 * listing, fetching and removing jigsaws through Jigsaws, uploads through Send, and activation
 * links through Activate. Every task that needs an account goes through Authenticate. Authenticate
 * consults FLimiter before and after it checks the password, with FPasswords, against a record
 * from FStore; EnabledUser and ActiveUser then add state checks. Values are checked with
 * TFieldRules before anything is stored, and FMailer sends the activation and notice e-mails. Each
 * answer is a TReply whose body follows TAnswer's grammar.
 */
#include "server/MailboxService.h"

#include <ctime>
#include <initializer_list>
#include <optional>

namespace {

const char* const NoSuchJigsaw = "No such jigsaw";

// Ok with "username:ann" gives "0,OK&&username:ann"; with no fields the body is just "0,OK".
TReply Ok(std::string fieldsAfterReason = {}) {
    TReply reply;
    reply.Body = "0,OK";
    if (!fieldsAfterReason.empty())
        reply.Body += "&&" + fieldsAfterReason;
    return reply;
}

// The refusal naming the first missing field of those named, if one is missing.
std::optional<TReply> MissingField(const TFormFields& form,
                                   std::initializer_list<const char*> names) {
    // Names are checked in the order given, so the reason names the earliest missing one.
    for (const char* name : names)
        if (!form.Has(name))
            return TMailboxService::Error(TAnswerCode::BadRequest,
                                          "Field " + std::string(name) + " is missing.");
    return std::nullopt;
}

// The refusal for the first rule broken, if any: each check gives its reason or empty.
std::optional<TReply> BrokenRule(std::initializer_list<std::string> reasons) {
    // Every check in the list has already run by the time the list is built; only the first
    // non-empty reason is reported.
    for (const std::string& why : reasons)
        if (!why.empty())
            return TMailboxService::Error(TAnswerCode::BadValue, why);
    return std::nullopt;
}

// A jigsaw identifier: decimal digits only, nothing a store could read as more.
bool ParseId(const std::string& text, int64_t& id) {
    // At most 18 digits keeps the value below 10^18, so it cannot overflow int64_t. No sign is
    // accepted but leading zeros are: "007" gives 7.
    if (text.empty() || text.size() > 18)
        return false;
    id = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        id = id * 10 + (c - '0');
    }
    return true;
}

// Gives the current UTC time as year-month-day hours:minutes. gmtime_r fills the local tm, not a
// shared one.
std::string NowText() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M UTC", &tm);
    return buf;
}

// One list line holds the record keys in RecordKeys order, except contact, and each value is
// cleaned by Field.
std::string Record(const TJigsawInfo& info) {
    return TAnswer::Join(
        {TAnswer::Field("emailid:", std::to_string(info.Id)),
         TAnswer::Field("timesent:", info.TimeSent), TAnswer::Field("username:", info.SenderName),
         TAnswer::Field("fullname:", info.SenderFullName), TAnswer::Field("title:", info.Title),
         TAnswer::Field("subject:", info.Subject), TAnswer::Field("filename:", info.FileName),
         TAnswer::Field("filesize:", std::to_string(info.Size)),
         TAnswer::Field("flags:", std::to_string(info.Flags))});
}

TReply StoreFailure() {
    return TMailboxService::Error(TAnswerCode::ServerError,
                                  "The mailbox server could not store that, please try later.");
}

// Adding or changing an account: names and addresses are unique.
std::optional<TReply> AccountRefusal(TStoreResult result) {
    // Any result other than the three named here, NotFound included, becomes a store failure.
    switch (result) {
    case TStoreResult::Ok:
        return std::nullopt;
    case TStoreResult::NameTaken:
        return TMailboxService::Error(TAnswerCode::UserTaken, "User name already taken");
    case TStoreResult::EmailTaken:
        return TMailboxService::Error(TAnswerCode::EmailTaken,
                                      "That e-mail address already has a mailbox.");
    default:
        return StoreFailure();
    }
}

// Fetching or removing one jigsaw of a mailbox.
TReply JigsawRefusal(TStoreResult result) {
    return result == TStoreResult::NotFound
               ? TMailboxService::Error(TAnswerCode::NoSuchJigsaw, NoSuchJigsaw)
               : StoreFailure();
}

} // namespace

TReply TMailboxService::Error(TAnswerCode code, std::string_view reason) {
    TReply reply;
    reply.Body = TAnswer::Text(code, reason);
    return reply;
}

TReply TMailboxService::Mailbox(const TFormFields& form, const std::string& address) {
    // A missing JBTask gives an empty task, and so the unknown-task answer.
    const std::string task = form.Value("JBTask");
    if (task == "Register")
        return Register(form);
    if (task == "Login")
        return Login(form, address);
    if (task == "Forgot")
        return Forgot(form, address);
    if (task == "GetStatus")
        return GetStatus(form, address);
    if (task == "Update")
        return Update(form, address);
    if (task == "DeleteBox")
        return DeleteBox(form, address);
    return Error(TAnswerCode::UnknownTask, "Unknown task.");
}

TReply TMailboxService::Jigsaws(const TFormFields& form, const std::string& address) {
    const std::string task = form.Value("JBTask");
    // The task is checked before the login, so an unknown task spends no attempt with the rate
    // limiter. AckJigsaw and DelJigsaw both remove a jigsaw.
    bool list = task == "GetJigsawList", fetch = task == "GetJigsaw",
         remove = task == "AckJigsaw" || task == "DelJigsaw";
    if (!list && !fetch && !remove)
        return Error(TAnswerCode::UnknownTask, "Unknown task.");
    TUserRecord user;
    TReply reply;
    if (!ActiveUser(form, address, user, reply))
        return reply;
    if (list)
        return List(user);
    return fetch ? Fetch(user, form) : Remove(user, form);
}

bool TMailboxService::Authenticate(const std::string& login, bool byEmail,
                                   const std::string& password, const std::string& address,
                                   TUserRecord& user, TReply& reply) {
    const auto now = TRateLimiter::TClock::now();
    // A blocked login is refused before any lookup or hashing. The wait is rounded up: 61 seconds
    // left shows as 2 minutes, 60 as 1.
    if (int seconds = FLimiter.BlockedFor(login, address, now)) {
        int minutes = (seconds + 59) / 60;
        reply = Error(TAnswerCode::TooManyFailures, "Too many failed logins, please try again in " +
                                                        std::to_string(minutes) +
                                                        (minutes == 1 ? " minute." : " minutes."));
        return false;
    }
    // Login passes an e-mail address; the other tasks pass a user name.
    std::optional<TUserRecord> found =
        byEmail ? FStore.FindUserByEmail(login) : FStore.FindUser(login);
    // An unknown login and a wrong password both end in the same BadLogin answer.
    bool ok = found && FPasswords.Verify(found->Name, password, found->PassHash);
    // Forgot sets the pending hash. A match here promotes it, and if storing that change fails,
    // the login fails and is counted as a failure.
    if (found && !ok && !found->PendingHash.empty() &&
        FPasswords.Verify(found->Name, password, found->PendingHash)) {
        // The mailed password is used: it replaces the old one.
        found->PassHash = found->PendingHash;
        found->PendingHash.clear();
        ok = FStore.UpdateUser(*found) == TStoreResult::Ok;
    }
    if (!ok) {
        // Failures are counted per login and address; Succeeded clears them after a good login.
        FLimiter.Failed(login, address, now);
        reply = Error(TAnswerCode::BadLogin, "UserName/Password does not match any mailbox.");
        return false;
    }
    FLimiter.Succeeded(login, address);
    user = std::move(*found);
    return true;
}

bool TMailboxService::EnabledUser(const std::string& login, bool byEmail,
                                  const std::string& password, const std::string& address,
                                  TUserRecord& user, TReply& reply) {
    if (!Authenticate(login, byEmail, password, address, user, reply))
        return false;
    // Disabled is reported only after the password was right. A pending mailbox passes here, so
    // Login and Update work before activation.
    if (user.State == TUserState::Disabled) {
        reply = Error(TAnswerCode::Disabled, "Mailbox has been disabled.");
        return false;
    }
    return true;
}

// Used by the jigsaw tasks, which need a mailbox that is neither disabled nor waiting for
// activation.
bool TMailboxService::ActiveUser(const TFormFields& form, const std::string& address,
                                 TUserRecord& user, TReply& reply) {
    if (auto missing = MissingField(form, {"JBUser", "JBPassword"})) {
        reply = *missing;
        return false;
    }
    if (!EnabledUser(form.Value("JBUser"), false, form.Value("JBPassword"), address, user, reply))
        return false;
    if (user.State == TUserState::Pending) {
        reply = Error(TAnswerCode::NotActivated, "Mailbox has not been activated yet.");
        return false;
    }
    return true;
}

bool TMailboxService::SendActivation(const TUserRecord& user) {
    // The link is PublicUrl, the activation path and the user's token; false when FMailer cannot
    // send.
    return FMailer.Send(user.Email, "Activate your jigsaw mailbox",
                        "Hello " + user.FullName + ",\n\nyour jigsaw mailbox \"" + user.Name +
                            "\" is almost ready. Open this link to activate it:\n\n" +
                            FLimits.PublicUrl + "/jigmail/activate?token=" + user.ActivationToken +
                            "\n");
}

TReply TMailboxService::Register(const TFormFields& form) {
    if (auto missing = MissingField(form, {"JBUser", "JBName", "JBEmail", "JBPassword"}))
        return *missing;
    TUserRecord user;
    user.Name = form.Value("JBUser");
    user.FullName = form.Value("JBName");
    user.Email = form.Value("JBEmail");
    const std::string password = form.Value("JBPassword");
    // All four values must pass their rules before any hashing or storing.
    if (auto broken =
            BrokenRule({TFieldRules::CheckUserName(user.Name),
                        TFieldRules::CheckText(user.FullName, "The full name", 100),
                        TFieldRules::CheckEmail(user.Email), TFieldRules::CheckPassword(password)}))
        return *broken;
    user.PassHash = FPasswords.Hash(password);
    user.ActivationToken = TPasswords::MakeToken();
    // An empty hash is answered as a store failure before anything is stored.
    if (user.PassHash.empty())
        return StoreFailure();
    if (auto refused = AccountRefusal(FStore.AddUser(user)))
        return *refused;
    if (!SendActivation(user)) {
        // Without its e-mail the mailbox could never be activated.
        if (auto added = FStore.FindUser(user.Name))
            (void)FStore.DeleteUser(added->Id);
        return Error(TAnswerCode::ServerError,
                     "The activation e-mail could not be sent, please try later.");
    }
    return Ok();
}

TReply TMailboxService::Login(const TFormFields& form, const std::string& address) {
    if (auto missing = MissingField(form, {"JBEmail", "JBPassword"}))
        return *missing;
    TUserRecord user;
    TReply reply;
    if (!EnabledUser(form.Value("JBEmail"), true, form.Value("JBPassword"), address, user, reply))
        return reply;
    // The answer carries the user name and full name as two fields.
    return Ok(TAnswer::Join(
        {TAnswer::Field("username:", user.Name), TAnswer::Field("fullname:", user.FullName)}));
}

TReply TMailboxService::Forgot(const TFormFields& form, const std::string& address) {
    if (auto missing = MissingField(form, {"JBEmail"}))
        return *missing;
    const std::string email = form.Value("JBEmail");
    // Each request costs a hash and an e-mail: they count like failed logins.
    // Counted apart from logins, so asking does not pause the player's login.
    const std::string key = "forgot\n" + email;
    const auto now = TRateLimiter::TClock::now();
    if (FLimiter.BlockedFor(key, address, now))
        return Error(TAnswerCode::TooManyFailures, "Too many requests, please try again later.");
    // The request is counted before the lookup, whether or not it finds a mailbox, so every
    // request costs the same.
    FLimiter.Failed(key, address, now);
    std::optional<TUserRecord> user = FStore.FindUserByEmail(email);
    // The answer is the same whether the address has a mailbox or not, so
    // nobody learns which addresses have one.
    if (!user || user->State == TUserState::Disabled)
        return Ok();
    // Only disabled mailboxes were skipped above, so a pending one gets a password too. The new
    // password goes into PendingHash only, and PassHash is left untouched.
    const std::string password = TPasswords::MakePassword();
    user->PendingHash = FPasswords.Hash(password);
    if (user->PendingHash.empty() || FStore.UpdateUser(*user) != TStoreResult::Ok)
        return StoreFailure();
    if (!FMailer.Send(user->Email, "Your jigsaw mailbox login",
                      "Hello " + user->FullName + ",\n\nyour user name is " + user->Name +
                          "\nand your new password is " + password +
                          "\n\nYour old password works until you first use the new one.\n"))
        return Error(TAnswerCode::ServerError, "The e-mail could not be sent, please try later.");
    return Ok();
}

TReply TMailboxService::GetStatus(const TFormFields& form, const std::string& address) {
    TUserRecord user;
    TReply reply;
    if (!ActiveUser(form, address, user, reply))
        return reply;
    // "contact:1" when the mailbox takes jigsaws from other users, as Store checks.
    return Ok(TAnswer::Field("contact:", user.Contact ? "1" : "0"));
}

TReply TMailboxService::Update(const TFormFields& form, const std::string& address) {
    // All seven fields are required even when they are unchanged. JBNewPass may be empty to keep
    // the current password.
    if (auto missing = MissingField(form, {"JBUser", "JBPassword", "JBNewUser", "JBNewPass",
                                           "JBNewEmail", "JBNewName", "JBNewContact"}))
        return *missing;
    TUserRecord user;
    TReply reply;
    if (!EnabledUser(form.Value("JBUser"), false, form.Value("JBPassword"), address, user, reply))
        return reply;
    const std::string password = form.Value("JBNewPass"), contact = form.Value("JBNewContact");
    // changed starts as a copy, so Id, State and the hashes carry over unless they are set below.
    TUserRecord changed = user;
    changed.Name = form.Value("JBNewUser");
    changed.FullName = form.Value("JBNewName");
    changed.Email = form.Value("JBNewEmail");
    if (auto broken = BrokenRule(
            {TFieldRules::CheckUserName(changed.Name),
             TFieldRules::CheckText(changed.FullName, "The full name", 100),
             TFieldRules::CheckEmail(changed.Email),
             password.empty() ? std::string() : TFieldRules::CheckPassword(password),
             contact == "0" || contact == "1" ? std::string() : std::string("Contact is 0 or 1.")}))
        return *broken;
    changed.Contact = contact == "1";
    if (!password.empty()) {
        changed.PassHash = FPasswords.Hash(password);
        // A new password also cancels any password mailed by Forgot.
        changed.PendingHash.clear();
        if (changed.PassHash.empty())
            return StoreFailure();
    }
    // A pending mailbox gets a new token, which SendActivation mails below once the update is
    // stored.
    if (changed.State == TUserState::Pending)
        changed.ActivationToken = TPasswords::MakeToken();
    // A new name or address already held by another account is refused with code 7 or 6.
    if (auto refused = AccountRefusal(FStore.UpdateUser(changed)))
        return *refused;
    // A mailbox not yet active gets its activation e-mail again.
    bool mailed = changed.State == TUserState::Pending
                      ? SendActivation(changed)
                      : FMailer.Send(changed.Email, "Your jigsaw mailbox details",
                                     "Hello " + changed.FullName +
                                         ",\n\nthe details of your jigsaw mailbox have changed."
                                         "\nUser name: " +
                                         changed.Name + "\nE-mail: " + changed.Email + "\n");
    (void)mailed; // the change itself is done; a lost notice does not undo it
    return Ok();
}

TReply TMailboxService::DeleteBox(const TFormFields& form, const std::string& address) {
    if (auto missing = MissingField(form, {"JBUser", "JBPassword"}))
        return *missing;
    TUserRecord user;
    TReply reply;
    // Only the password is needed, so a disabled or pending mailbox can still be removed.
    if (!Authenticate(form.Value("JBUser"), false, form.Value("JBPassword"), address, user, reply))
        return reply;
    return FStore.DeleteUser(user.Id) == TStoreResult::Ok ? Ok() : StoreFailure();
}

TReply TMailboxService::List(const TUserRecord& user) {
    std::optional<std::vector<TJigsawInfo>> list = FStore.ListJigsaws(user.Id);
    if (!list)
        return StoreFailure();
    TReply reply;
    // Two jigsaws give "0,2 jigsaws" followed by two records, each led by "\r\n"; with none, the
    // body is "0,0 jigsaws".
    reply.Body = "0," + std::to_string(list->size()) + (list->size() == 1 ? " jigsaw" : " jigsaws");
    for (const TJigsawInfo& info : *list)
        reply.Body += "\r\n" + Record(info);
    return reply;
}

TReply TMailboxService::Fetch(const TUserRecord& user, const TFormFields& form) {
    int64_t id;
    // A malformed id gets the same answer as an unknown one.
    if (!ParseId(form.Value("JBEmailID"), id))
        return Error(TAnswerCode::NoSuchJigsaw, NoSuchJigsaw);
    TReply reply;
    // The jigsaw bytes go straight into the reply body and are sent as raw octets.
    TStoreResult result = FStore.FetchJigsaw(user.Id, id, reply.Body);
    if (result != TStoreResult::Ok)
        return JigsawRefusal(result);
    reply.ContentType = "application/octet-stream";
    return reply;
}

TReply TMailboxService::Remove(const TUserRecord& user, const TFormFields& form) {
    int64_t id;
    if (!ParseId(form.Value("JBEmailID"), id))
        return Error(TAnswerCode::NoSuchJigsaw, NoSuchJigsaw);
    TStoreResult result = FStore.DeleteJigsaw(user.Id, id);
    return result == TStoreResult::Ok ? Ok() : JigsawRefusal(result);
}

TReply TMailboxService::Send(const TMultipart& upload, const std::string& address) {
    TFormFields fields;
    const TMultipartPart* file = nullptr;
    // Text parts become fields, each name once. The JBUserFile part may appear once and is kept as
    // a pointer into upload, valid while upload is.
    for (const TMultipartPart& part : upload.Parts()) {
        // For the file part this condition refuses a second copy. For any other part it refuses a
        // part sent as a file or a name given twice.
        if (part.Name == "JBUserFile"
                ? file != nullptr
                : part.HasFileName || !fields.Add(part.Name, std::string(part.Data)))
            return Error(TAnswerCode::BadRequest,
                         "Field " + part.Name + " is given more than once, or as a file.");
        if (part.Name == "JBUserFile")
            file = &part;
    }
    if (!file)
        return Error(TAnswerCode::BadRequest, "The upload holds no jigsaw.");
    if (auto missing = MissingField(fields, {"JBSendTo"}))
        return *missing;
    TUserRecord sender;
    TReply reply;
    // The login fields travel in the same upload, so authentication waits until all the parts have
    // been read.
    if (!ActiveUser(fields, address, sender, reply))
        return reply;
    return Store(sender, fields, *file);
}

TReply TMailboxService::Store(const TUserRecord& sender, const TFormFields& fields,
                              const TMultipartPart& file) {
    TJigsawInfo info;
    info.Subject = fields.Value("JBSubject");
    info.Title = fields.Value("JBTitle");
    // Absent flags count as "0"; flags sent empty fail ParseId below.
    const std::string flags = fields.Get("JBFlags").value_or("0");
    if (auto broken = BrokenRule({TFieldRules::CheckText(info.Subject, "The subject", 400),
                                  TFieldRules::CheckText(info.Title, "The title", 400)}))
        return *broken;
    int64_t flagValue;
    // ParseId together with the 0x7fffffff bound keeps the value within int.
    if (!ParseId(flags, flagValue) || flagValue > 0x7fffffff)
        return Error(TAnswerCode::BadValue, "Flags are a decimal number.");
    info.Flags = int(flagValue);

    const std::string to = fields.Value("JBSendTo");
    std::optional<TUserRecord> recipient = FStore.FindUser(to);
    if (!recipient)
        return Error(TAnswerCode::NoSuchRecipient, TFieldRules::CheckUserName(to).empty()
                                                       ? "There is no mailbox named " + to + "."
                                                       : "There is no such mailbox.");
    if (recipient->State != TUserState::Active)
        return Error(TAnswerCode::NotAccepting, "That mailbox does not take jigsaws now.");
    // A mailbox closed to others still takes the jigsaws its owner sends to it.
    if (!recipient->Contact && recipient->Id != sender.Id)
        return Error(TAnswerCode::NotAccepting, "That user does not accept jigsaws from others.");

    // An empty file stops after the capacity check and nothing is stored; the answer tells whether
    // a real send would be taken.
    if (file.Data.empty()) {
        // The check send: everything but the jigsaw itself would pass.
        std::optional<std::vector<TJigsawInfo>> waiting = FStore.ListJigsaws(recipient->Id);
        if (!waiting)
            return StoreFailure();
        if (int(waiting->size()) >= FLimits.MaxWaiting)
            return Error(TAnswerCode::MailboxFull, "The recipient's mailbox is full.");
        return Ok();
    }
    // Anything shorter than HeaderSize bytes is refused without looking inside.
    if (file.Data.size() < HeaderSize)
        return Error(TAnswerCode::NotAJigsaw, "That is not a jigsaw file.");
    if (file.Data.size() > FLimits.MaxJigsawBytes) {
        TReply reply = Error(TAnswerCode::TooLarge, "The jigsaw is larger than the server takes.");
        reply.Status = 413;
        return reply;
    }
    info.TimeSent = NowText();
    info.SenderName = sender.Name;
    info.SenderFullName = sender.FullName;
    info.FileName = TFieldRules::SafeFileName(file.FileName);
    // AddJigsaw gets MaxWaiting too; its Full and NotFound results map to codes 11 and 9.
    switch (FStore.AddJigsaw(recipient->Id, info, file.Data, FLimits.MaxWaiting)) {
    case TStoreResult::Ok:
        return Ok();
    case TStoreResult::Full:
        return Error(TAnswerCode::MailboxFull, "The recipient's mailbox is full.");
    case TStoreResult::NotFound:
        return Error(TAnswerCode::NoSuchRecipient, "There is no such mailbox.");
    default:
        return StoreFailure();
    }
}

TReply TMailboxService::Activate(const std::string& token) {
    TReply reply;
    reply.ContentType = "text/html; charset=utf-8";
    // Only 32 lowercase hex characters reach the store; anything else is answered as an unknown
    // token.
    bool wellFormed =
        token.size() == 32 && token.find_first_not_of("0123456789abcdef") == std::string::npos;
    TStoreResult result = wellFormed ? FStore.Activate(token) : TStoreResult::NotFound;
    if (result == TStoreResult::Ok) {
        reply.Body = "<html><body><p>Your jigsaw mailbox is now active.</p></body></html>";
        return reply;
    }
    // An unknown or malformed token gives 404 and a store error gives 500, both with the same
    // page.
    reply.Status = result == TStoreResult::NotFound ? 404 : 500;
    reply.Body = "<html><body><p>This activation link is not valid, or it was used already."
                 "</p></body></html>";
    return reply;
}
