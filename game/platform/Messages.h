#pragma once

#include <functional>
#include <string>

// Message boxes for code outside the windows. The main window installs a
// handler that shows real boxes; without one, messages go to stderr so that
// tools and tests still see them.
enum class TMsgKind { Information, Error, Warning, Confirmation };

namespace Messages {

using THandler = std::function<void(TMsgKind, const std::string&)>;

void SetHandler(THandler handler);
void Show(TMsgKind kind, const std::string& text);
// A window has installed its boxes (or a test its recorder).
bool HasHandler();

} // namespace Messages
