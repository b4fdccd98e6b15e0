// Feeds arbitrary bytes to the mailbox server's URL-encoded form reader,
// then checks each value the way a request's fields are checked before they
// are stored. Any crash, hang or sanitizer report is a bug.
#include "server/Answer.h"
#include "server/FormFields.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string body(reinterpret_cast<const char*>(data), size);
    TFormFields form;
    std::string error;
    if (!form.ParseUrlEncoded(body, error))
        return 0;
    for (const char* name : {"JBTask", "JBUser", "JBName", "JBEmail", "JBPassword", "JBEmailID"}) {
        std::string value = form.Value(name);
        (void)TFieldRules::CheckText(value, name, 400);
        (void)TFieldRules::CheckUserName(value);
        (void)TFieldRules::CheckEmail(value);
        (void)TFieldRules::CheckPassword(value);
        // Whatever came in, a written field never holds a separator.
        std::string field = TAnswer::Field("subject:", value);
        if (field.find("&&") != std::string::npos || field.find('\n') != std::string::npos)
            __builtin_trap();
    }
    return 0;
}
