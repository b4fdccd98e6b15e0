/*
 * Keeps one process-wide message handler in a function-local static. Show passes each message to
 * it, or prints only the text, without the kind, to stderr when none is set.
 */
#include "game/platform/Messages.h"

#include <cstdio>

namespace {
Messages::THandler& Handler() {
    static Messages::THandler handler;
    return handler;
}
} // namespace

namespace Messages {

// Installing an empty handler brings back the stderr fallback.
void SetHandler(THandler handler) {
    Handler() = std::move(handler);
}

bool HasHandler() {
    return static_cast<bool>(Handler());
}

void Show(TMsgKind kind, const std::string& text) {
    if (Handler()) {
        Handler()(kind, text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
}

} // namespace Messages
