#pragma once

#include <string>

// Help pages: one HTML page per context number in the program folder's
// "Help/HtmlHelp/" ("100.html" for context 100), shown in the browser.
namespace Help {

// The page of a context number, or empty when the program has none.
std::string PageFor(int context);
// Opens the page; without one, nothing happens and nothing is said.
void ShowHelp(int context);

} // namespace Help
