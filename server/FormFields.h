#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The fields of a request: from a URL-encoded body, or the text parts of an
// upload. Each name may appear once: a second value for a name is refused
// rather than picked from, so no layer can read a different value than the
// one that was checked.
class TFormFields {
  public:
    // A body this long is no mailbox request.
    static constexpr size_t BodyLimit = 64 * 1024;

    // Parses "name=value&name=value" with "%XX" escapes and "+" for a blank.
    // False with the reason for a malformed or oversized body.
    [[nodiscard]] bool ParseUrlEncoded(std::string_view body, std::string& error);
    // Adds one field; false when the name is already there.
    [[nodiscard]] bool Add(std::string name, std::string value);

    bool Has(const std::string& name) const { return FFields.count(name) != 0; }
    // The value, or nothing when the field was not sent.
    std::optional<std::string> Get(const std::string& name) const;
    // The value, or empty when the field was not sent.
    std::string Value(const std::string& name) const;
    size_t Count() const { return FFields.size(); }

    // "%XX" and "+" decoding; false on a broken escape.
    static bool Decode(std::string_view text, std::string& out);

  private:
    std::map<std::string, std::string> FFields;
};
