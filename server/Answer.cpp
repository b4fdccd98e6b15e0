/*
 * Builds the text of mailbox answers and checks the values that end up in them. Text and Field
 * pass every value through RecordSafe, so whatever a store hands back cannot move a separator, and
 * Join strings the fields together with "&&". TFieldRules checks values on their way in. CheckText
 * applies the record rules: length, UTF-8, no control characters, no "&&" or trailing "&", and no
 * record key. The user name, e-mail and password checks add narrower rules of their own.
 * SafeFileName reshapes an uploaded name instead of refusing it.
 */
#include "server/Answer.h"

#include <algorithm>

// BadLogin with the reason "x" gives "8,x"; the reason is cleaned like any field value.
std::string TAnswer::Text(TAnswerCode code, std::string_view reason) {
    return std::to_string(int(code)) + "," + RecordSafe(reason);
}

// Three rules in one pass: control bytes are dropped, an "&" right after a kept "&" is dropped,
// and trailing "&" are popped at the end. So "a&&&b&" becomes "a&b&" in the loop and "a&b" after
// it.
std::string TAnswer::RecordSafe(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if ((unsigned char)c < 0x20 || c == 0x7f)
            continue;
        if (c == '&' && !out.empty() && out.back() == '&')
            continue;
        out += c;
    }
    while (!out.empty() && out.back() == '&')
        out.pop_back();
    return out;
}

std::string TAnswer::Field(std::string_view key, std::string_view value) {
    return std::string(key) + RecordSafe(value);
}

// {"a:1", "b:2"} gives "a:1&&b:2"; the separator goes only between fields.
std::string TAnswer::Join(const std::vector<std::string>& fields) {
    std::string out;
    for (const std::string& field : fields) {
        if (!out.empty())
            out += "&&";
        out += field;
    }
    return out;
}

const std::vector<std::string_view>& TFieldRules::RecordKeys() {
    static const std::vector<std::string_view> keys = {
        "emailid:", "timesent:", "username:", "fullname:", "title:",
        "subject:", "filename:", "filesize:", "flags:",    "contact:"};
    return keys;
}

// Accepts only shortest-form sequences of one to four bytes, for code points up to U+10FFFF
// outside the surrogate range. A stray continuation byte, or a lead byte of 0xF8 or more, falls to
// the final else.
bool TFieldRules::IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = (unsigned char)text[i];
        size_t extra;
        unsigned min;
        unsigned code;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text fails here: with a two-byte lead as the last
        // byte, i + 1 equals the size.
        if (i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            unsigned char d = (unsigned char)text[i + k];
            if ((d & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (d & 0x3F);
        }
        // Overlong forms fail on min: 0xC0 0x80 decodes to 0, which is below 0x80.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// The checks run in a fixed order and only the first failure is reported. The limit counts bytes,
// not characters.
std::string TFieldRules::CheckText(std::string_view text, std::string_view label, size_t limit) {
    std::string name(label);
    if (text.size() > limit)
        return name + " is longer than " + std::to_string(limit) + " bytes.";
    if (!IsValidUtf8(text))
        return name + " is not valid UTF-8 text.";
    for (char c : text)
        if ((unsigned char)c < 0x20 || c == 0x7f)
            return name + " may not contain line breaks or control characters.";
    if (text.find("&&") != std::string_view::npos || (!text.empty() && text.back() == '&'))
        return name + " may not contain \"&&\" or end with \"&\".";
    // A subject containing "title:" is refused here even though it is well-formed text.
    for (std::string_view key : RecordKeys())
        if (text.find(key) != std::string_view::npos)
            return name + " may not contain \"" + std::string(key) + "\".";
    return {};
}

std::string TFieldRules::CheckUserName(std::string_view name) {
    if (name.empty())
        return "Please choose a user name.";
    if (name.size() > 50)
        return "The user name is longer than 50 characters.";
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_' || c == '-' || c == ' ';
        if (!ok)
            return "A user name may hold only letters, digits, blanks, \".\", \"_\" and \"-\".";
    }
    if (name.front() == ' ' || name.back() == ' ')
        return "A user name may not start or end with a blank.";
    return {};
}

// "a@b" is the shortest address that passes the shape test, while "@b", "a@" and "a@b@c" fail it.
// CheckText then adds the separator and record-key rules.
std::string TFieldRules::CheckEmail(std::string_view email) {
    size_t at = email.find('@');
    if (email.size() < 3 || email.size() > 254 || at == std::string_view::npos || at == 0 ||
        at + 1 == email.size() || email.find('@', at + 1) != std::string_view::npos)
        return "Please enter a valid e-mail address.";
    for (char c : email)
        if ((unsigned char)c <= 0x20 || c == 0x7f || c == ',' || c == '&' || c == '<' || c == '>' ||
            c == '"' || c == ':' || c == ';')
            return "Please enter a valid e-mail address.";
    return CheckText(email, "The e-mail address", 254);
}

// A password never goes into an answer, so the record rules of CheckText are not applied here.
std::string TFieldRules::CheckPassword(std::string_view password) {
    if (password.empty())
        return "Please choose a password.";
    if (password.size() > 100)
        return "The password is longer than 100 bytes.";
    // The game keeps the password in a comma-separated identity record.
    if (password.find(',') != std::string_view::npos)
        return "A password may not contain a comma.";
    for (char c : password)
        if ((unsigned char)c < 0x20 || c == 0x7f)
            return "A password may not contain control characters.";
    if (!IsValidUtf8(password))
        return "The password is not valid UTF-8 text.";
    return {};
}

// "C:\dir\a:b?.jsm" keeps "a:b?.jsm" after the last slash or backslash and becomes "a_b_.jsm".
std::string TFieldRules::SafeFileName(std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos)
        path = path.substr(slash + 1);
    std::string name;
    for (char c : path) {
        if ((unsigned char)c < 0x20 || c == 0x7f)
            continue;
        // A colon starts no key then, and no drive or stream on any system.
        name += (c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
                    ? '_'
                    : c;
    }
    if (name.size() > 200)
        name.resize(200);
    // Cutting at 200 bytes can split a multi-byte character, so trailing bytes are dropped until
    // the rest decodes. An invalid byte earlier in the name empties it.
    while (!name.empty() && !IsValidUtf8(name))
        name.pop_back();
    name = TAnswer::RecordSafe(name);
    // A name left empty, or made only of dots such as "..", falls back to the default.
    if (name.empty() || name.find_first_not_of('.') == std::string::npos)
        return "jigsaw.jsm";
    return name;
}
