#pragma once

#include "server/Answer.h"
#include "server/FormFields.h"
#include "server/Mailer.h"
#include "server/Multipart.h"
#include "server/Passwords.h"
#include "server/RateLimiter.h"
#include "server/Store.h"

#include <string>

// What the HTTP layer sends back.
struct TReply {
    int Status = 200;
    std::string Body;
    std::string ContentType = "text/plain; charset=utf-8";
};

struct TServiceLimits {
    // The address the activation links point at, without a trailing "/".
    std::string PublicUrl;
    // Largest jigsaw file taken.
    size_t MaxJigsawBytes = 20u << 20;
    // Jigsaws that may wait in one mailbox.
    int MaxWaiting = 100;
};

// The mailbox protocol without HTTP: each request's fields in, the answer
// out. Every request names its user and password; a jigsaw is only ever
// looked up together with the user who proved to be its recipient.
class TMailboxService {
  public:
    // A jigsaw file is at least as long as its header; anything shorter
    // would read as an error text in the client.
    static constexpr size_t HeaderSize = 4457;

    TMailboxService(TStore& store, TPasswords& passwords, TRateLimiter& limiter, TMailer& mailer,
                    TServiceLimits limits)
        : FStore(store), FPasswords(passwords), FLimiter(limiter), FMailer(mailer),
          FLimits(std::move(limits)) {}

    // "/jigmail/mailbox.php": Register, Login, Forgot, GetStatus, Update, DeleteBox.
    TReply Mailbox(const TFormFields& form, const std::string& address);
    // "/jigmail/getjigsaw.php": GetJigsawList, GetJigsaw, AckJigsaw, DelJigsaw.
    TReply Jigsaws(const TFormFields& form, const std::string& address);
    // "/jigmail/sendjigsaw.php": the parts of an upload.
    TReply Send(const TMultipart& upload, const std::string& address);
    // The link of an activation e-mail.
    TReply Activate(const std::string& token);

    static TReply Error(TAnswerCode code, std::string_view reason);
    // Before serving: where activation links point.
    void SetPublicUrl(std::string url) { FLimits.PublicUrl = std::move(url); }

  private:
    TReply Register(const TFormFields& form);
    TReply Login(const TFormFields& form, const std::string& address);
    TReply Forgot(const TFormFields& form, const std::string& address);
    TReply GetStatus(const TFormFields& form, const std::string& address);
    TReply Update(const TFormFields& form, const std::string& address);
    TReply DeleteBox(const TFormFields& form, const std::string& address);
    TReply List(const TUserRecord& user);
    TReply Fetch(const TUserRecord& user, const TFormFields& form);
    TReply Remove(const TUserRecord& user, const TFormFields& form);
    TReply Store(const TUserRecord& sender, const TFormFields& fields, const TMultipartPart& file);

    // Checks the password of the user named (or, for Login, of the mailbox
    // with that e-mail address). On failure the reply is set and false returned.
    bool Authenticate(const std::string& login, bool byEmail, const std::string& password,
                      const std::string& address, TUserRecord& user, TReply& reply);
    // Authenticated, and not disabled (a mailbox not yet activated passes).
    bool EnabledUser(const std::string& login, bool byEmail, const std::string& password,
                     const std::string& address, TUserRecord& user, TReply& reply);
    // Authenticates JBUser/JBPassword and requires an active mailbox.
    bool ActiveUser(const TFormFields& form, const std::string& address, TUserRecord& user,
                    TReply& reply);
    bool SendActivation(const TUserRecord& user);

    TStore& FStore;
    TPasswords& FPasswords;
    TRateLimiter& FLimiter;
    TMailer& FMailer;
    TServiceLimits FLimits;
};
