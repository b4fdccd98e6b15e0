// Feeds arbitrary bytes to the update check as a version file: the versions,
// the build masks, every news line, the read list, the commands and each
// body made a page. Any crash, hang or sanitizer report is a bug; so is a
// page that holds markup other than ours, or a command that runs twice.
#include "game/online/VersionFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The page without our own tags holds no markup from the body.
void CheckPage(const TNewsPage& page) {
    std::string rest = page.Html;
    const std::string head = NewsPage("");
    if (rest.compare(0, head.size() - 14, head, 0, head.size() - 14) != 0)
        std::abort();
    size_t anchors = 0;
    for (size_t at = rest.find("<a href=\"link:"); at != std::string::npos;
         at = rest.find("<a href=\"link:", at + 1))
        ++anchors;
    if (anchors != page.Links.size())
        std::abort();
    size_t tags = 0;
    for (const char c : rest)
        tags += c == '<';
    // The page's four tags and two for each link.
    if (tags != 4 + 2 * anchors)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* running : {"v7.35", "v1.0", "v40.1"}) {
        TVersionFile file(ParseVersion(running));
        (void)file.Parse(text);
        (void)file.ProductMask();
        (void)file.VersionMask();
        (void)file.NewerExists();
        (void)file.Latest().Text();
        TReadList read(text.substr(0, 256));
        (void)file.UnreadCount(read);
        (void)file.RunCommands(read);
        if (file.RunCommands(read).IntervalDays)
            std::abort();
        for (const TNewsMessage* message : file.News()) {
            if (!file.Applies(*message) || message->IsCommand() || message->Id.empty())
                std::abort();
            CheckPage(NewsBodyPage(message->Body));
        }
    }
    return 0;
}
