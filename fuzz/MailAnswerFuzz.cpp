// Feeds arbitrary bytes to the mailbox client's readers as a server answer:
// code and reason, the named fields, every record of a list, and the file
// name a record asks for, made safe for the In box. Any crash, hang or
// sanitizer report is a bug; a safe name never leaves its folder.
#include "game/online/InBoxNames.h"
#include "game/online/MailAnswer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const TMailAnswer answer = ParseMailAnswer(text);
    (void)answer.Number();
    (void)FieldValue(answer.Fields, "username:");
    (void)FieldValue(answer.Fields, "contact:");
    for (const std::string& line : answer.Lines) {
        const TMailRecord record = ParseMailRecord(line);
        const std::string name = InBoxNames::SafeName(record.FileName);
        if (name.find('/') != std::string::npos || name.empty() || name[0] == '.' ||
            name.size() < 5 || name.compare(name.size() - 4, 4, ".jsm") != 0)
            std::abort();
    }
    return 0;
}
