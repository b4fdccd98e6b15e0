#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A mailbox server answer: "code,reason" on its first line, then named
// fields ("key:value", separated by "&&") on that line after the reason, and
// for a list one record per further line. Every answer is untrusted text.
struct TMailAnswer {
    std::string Code;                // the text before the first ","; "0" is success
    std::string Reason;              // after the first "," up to the first "&&"
    std::vector<std::string> Fields; // the first line's "&&"-separated fields after the first
    std::vector<std::string> Lines;  // the lines after the first, empty ones left out

    bool Ok() const { return Code == "0"; }
    // The code as a number; -1 when it is none.
    int Number() const;
};

TMailAnswer ParseMailAnswer(std::string_view text);

// The value of key ("username:") among fields: the text after the key of the
// first field that starts with it. A missing key gives an empty value.
std::string FieldValue(const std::vector<std::string>& fields, std::string_view key);
// The "&&"-separated fields of one line.
std::vector<std::string> SplitFields(std::string_view line);

// One waiting jigsaw of a list answer.
struct TMailRecord {
    std::string EmailId;
    std::string TimeSent;
    std::string UserName;
    std::string FullName;
    std::string Title;
    std::string Subject;
    std::string FileName;
    uint64_t FileSize = 0; // 0 when the field is no decimal number
    uint32_t Flags = 0;

    bool Mystery() const { return (Flags & 1) != 0; }
};

TMailRecord ParseMailRecord(std::string_view line);
