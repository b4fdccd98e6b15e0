/*
 * Parses URL-encoded request bodies into a name-to-value map that refuses a repeated name.
 * ParseUrlEncoded splits the body on "&", decodes each side with Decode and stores the pair
 * through Add. Has, Get and Value read the map afterwards.
 */
#include "server/FormFields.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// "a+b%41" decodes to "a bA". A decoded byte may have any value, control bytes included, so
// callers must check the result.
bool TFormFields::Decode(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // An escape needs two more characters, so "%4" at the end of the text fails.
            if (i + 2 >= text.size())
                return false;
            int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
            if (high < 0 || low < 0)
                return false;
            out += char(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

bool TFormFields::ParseUrlEncoded(std::string_view body, std::string& error) {
    if (body.size() > BodyLimit) {
        error = "The request is too large.";
        return false;
    }
    size_t start = 0;
    // The <= lets the pair after the last "&" be read. An empty body makes a single empty pair and
    // the loop ends.
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string_view::npos)
            end = body.size();
        std::string_view pair = body.substr(start, end - start);
        start = end + 1;
        // Empty pairs, as in "a=1&&b=2", are skipped.
        if (pair.empty())
            continue;
        // A pair without "=" gets an empty value; "=x" fails below because its name is empty.
        size_t eq = pair.find('=');
        std::string name, value;
        if (!Decode(pair.substr(0, eq), name) ||
            (eq != std::string_view::npos && !Decode(pair.substr(eq + 1), value))) {
            error = "The request holds a broken %-escape.";
            return false;
        }
        if (name.empty()) {
            error = "The request holds a field without a name.";
            return false;
        }
        if (!Add(name, std::move(value))) {
            error = "Field " + name + " is given more than once.";
            return false;
        }
    }
    return true;
}

bool TFormFields::Add(std::string name, std::string value) {
    return FFields.emplace(std::move(name), std::move(value)).second;
}

std::optional<std::string> TFormFields::Get(const std::string& name) const {
    auto it = FFields.find(name);
    if (it == FFields.end())
        return std::nullopt;
    return it->second;
}

// An absent field and a field sent empty both give ""; Has or Get tell them apart.
std::string TFormFields::Value(const std::string& name) const {
    return Get(name).value_or(std::string());
}
