#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The codes a mailbox answer starts with. The client gives 0, 8, 12 and 13
// a meaning of their own; the others only travel with their reason.
enum class TAnswerCode {
    Ok = 0,
    BadRequest = 1,
    UnknownTask = 2,
    ServerError = 3,
    BadValue = 4,
    NoSuchJigsaw = 5,
    EmailTaken = 6,
    UserTaken = 7,
    BadLogin = 8,
    NoSuchRecipient = 9,
    NotAccepting = 10,
    MailboxFull = 11,
    Disabled = 12,
    NotActivated = 13,
    TooManyFailures = 14,
    TooLarge = 15,
    NotAJigsaw = 16,
};

// Writes answers in the client's grammar: the code, ",", the reason, then
// named fields as "key:value" joined by "&&". A client finds a field by its
// key, so a value must never hold "&&" nor end in "&" (either would move the
// next separator), nor a line end (list records are lines). Values are
// checked when they come in (TFieldRules); Field() also cleans what it is
// given, so nothing stored before can break a record either.
class TAnswer {
  public:
    // "code,reason".
    static std::string Text(TAnswerCode code, std::string_view reason);
    // "key:value" with the value made safe for a record.
    static std::string Field(std::string_view key, std::string_view value);
    // Fields joined by "&&".
    static std::string Join(const std::vector<std::string>& fields);
    // A value with line ends and control characters dropped, "&&" runs made
    // one "&" and a trailing "&" removed.
    static std::string RecordSafe(std::string_view value);
};

// What may be stored in a field that is written back into answers.
class TFieldRules {
  public:
    // The keys of every record the server writes. An older client finds a
    // key anywhere in a line, so no value may contain one.
    static const std::vector<std::string_view>& RecordKeys();

    // Empty when the text may go into a record; else why not. The label names
    // the field in the reason ("The subject ...").
    static std::string CheckText(std::string_view text, std::string_view label, size_t limit);
    static std::string CheckUserName(std::string_view name);
    static std::string CheckEmail(std::string_view email);
    static std::string CheckPassword(std::string_view password);
    // The name of an uploaded file without folders and made safe for a
    // record and a file system; "jigsaw.jsm" when nothing usable is left.
    static std::string SafeFileName(std::string_view path);
    static bool IsValidUtf8(std::string_view text);
};
