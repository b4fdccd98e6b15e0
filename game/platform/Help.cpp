/*
 * Maps a help context number to an HTML page in the help folder and opens it in the desktop's
 * browser; a negative number or a missing page does nothing.
 */
#include "game/platform/Help.h"

#include "game/platform/Desktop.h"
#include "game/platform/Folders.h"

#include <filesystem>
#include <system_error>

namespace Help {

std::string PageFor(int context) {
    if (context < 0)
        return {};
    const std::string page = Folders::HelpFolder() + std::to_string(context) + ".html";
    std::error_code error;
    // The error_code overload makes an unreadable folder count as no page instead of throwing.
    return std::filesystem::is_regular_file(page, error) ? page : std::string();
}

void ShowHelp(int context) {
    const std::string page = PageFor(context);
    if (!page.empty())
        Desktop::OpenLocalFile(page);
}

} // namespace Help
