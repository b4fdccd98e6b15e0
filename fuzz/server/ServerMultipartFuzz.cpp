// Feeds arbitrary bytes to the mailbox server's upload reader: the first
// line is the content type, the rest the body. Every part must lie inside
// the body, and file names come out safe. Any crash, hang or sanitizer
// report is a bug.
#include "server/Answer.h"
#include "server/Multipart.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t newline = input.find('\n');
    if (newline == std::string_view::npos)
        return 0;
    std::string contentType(input.substr(0, newline));
    // A copy of its own size, so the sanitizer sees any read past the body.
    std::string body(input.substr(newline + 1));
    TMultipart upload;
    std::string error;
    if (!upload.Parse(contentType, body, error))
        return 0;
    for (const TMultipartPart& part : upload.Parts()) {
        if (part.Data.data() < body.data() ||
            part.Data.data() + part.Data.size() > body.data() + body.size())
            __builtin_trap();
        std::string name = TFieldRules::SafeFileName(part.FileName);
        if (name.empty() || name.find_first_of("/\\:\r\n") != std::string::npos)
            __builtin_trap();
    }
    return 0;
}
