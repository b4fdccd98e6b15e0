/*
 * Parses mailbox server answers. The first line is split on "&&" into the "code,reason" head and
 * the named fields, each later line becomes a record line, and ParseMailRecord reads one record's
 * fields by key prefix.
 */
#include "game/online/MailAnswer.h"

#include <charconv>

namespace {

template <typename T> T DecimalOr0(const std::string& text) {
    T value = 0;
    // The whole text must be a decimal number that fits T: "12x", "", a sign and values that are
    // too large all give 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

std::string_view WithoutCr(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

} // namespace

int TMailAnswer::Number() const {
    // At most nine digits keeps stoi inside int range, since 999999999 is below 2^31; a sign or a
    // blank gives -1.
    if (Code.empty() || Code.size() > 9)
        return -1;
    for (const char c : Code)
        if (c < '0' || c > '9')
            return -1;
    return std::stoi(Code);
}

std::vector<std::string> SplitFields(std::string_view line) {
    std::vector<std::string> fields;
    for (;;) {
        // There is always at least one field: "a&&&&b" gives "a", "" and "b", and a trailing "&&"
        // gives an empty last field.
        const size_t at = line.find("&&");
        fields.emplace_back(line.substr(0, at));
        if (at == std::string_view::npos)
            return fields;
        line.remove_prefix(at + 2);
    }
}

std::string FieldValue(const std::vector<std::string>& fields, std::string_view key) {
    // The match is a case-sensitive prefix test, and the first matching field wins.
    for (const std::string& field : fields)
        if (field.size() >= key.size() && std::string_view(field).substr(0, key.size()) == key)
            return field.substr(key.size());
    return {};
}

TMailAnswer ParseMailAnswer(std::string_view text) {
    TMailAnswer answer;
    size_t end = text.find('\n');
    const std::string_view first = WithoutCr(text.substr(0, end));
    std::vector<std::string> fields = SplitFields(first);
    // front() is safe because SplitFields never returns an empty vector.
    const std::string& head = fields.front();
    const size_t comma = head.find(',');
    // Without a "," both code and reason are the whole text.
    answer.Code = head.substr(0, comma);
    answer.Reason = comma == std::string::npos ? head : head.substr(comma + 1);
    answer.Fields.assign(fields.begin() + 1, fields.end());
    // Example: "0,OK&&username:owl\nr1\n\nr2" gives Code "0", Reason "OK", Fields {"username:owl"}
    // and Lines {"r1", "r2"}.
    while (end != std::string_view::npos) {
        text.remove_prefix(end + 1);
        end = text.find('\n');
        const std::string_view line = WithoutCr(text.substr(0, end));
        if (!line.empty())
            answer.Lines.emplace_back(line);
    }
    return answer;
}

TMailRecord ParseMailRecord(std::string_view line) {
    const std::vector<std::string> fields = SplitFields(line);
    TMailRecord r;
    // A missing key leaves its member empty.
    r.EmailId = FieldValue(fields, "emailid:");
    r.TimeSent = FieldValue(fields, "timesent:");
    r.UserName = FieldValue(fields, "username:");
    r.FullName = FieldValue(fields, "fullname:");
    r.Title = FieldValue(fields, "title:");
    r.Subject = FieldValue(fields, "subject:");
    r.FileName = FieldValue(fields, "filename:");
    r.FileSize = DecimalOr0<uint64_t>(FieldValue(fields, "filesize:"));
    r.Flags = DecimalOr0<uint32_t>(FieldValue(fields, "flags:"));
    return r;
}
