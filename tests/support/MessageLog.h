#pragma once

#include "game/platform/Messages.h"

#include <string>
#include <utility>
#include <vector>

// Records the messages shown while it lives, so that a test never waits on a
// modal box and can say what the player was told. A window installs its own
// boxes when it is made; Listen() again after making one.
class TMessageLog {
  public:
    TMessageLog() { Listen(); }
    ~TMessageLog() { Messages::SetHandler({}); }
    TMessageLog(const TMessageLog&) = delete;
    TMessageLog& operator=(const TMessageLog&) = delete;

    void Listen() {
        Messages::SetHandler([this](TMsgKind kind, const std::string& text) {
            Shown.emplace_back(kind, text);
            Texts.push_back(text);
        });
    }
    void Clear() {
        Shown.clear();
        Texts.clear();
    }

    std::vector<std::pair<TMsgKind, std::string>> Shown;
    std::vector<std::string> Texts; // the same, without their kinds
};
