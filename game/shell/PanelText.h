#pragma once

#include "game/board/PlaySettings.h"
#include "game/format/JigsawHeader.h"

#include <string>
#include <vector>

class TJigNode;

// What the opening screen's control panel shows for the current node: the
// Play button's caption and state, the detail lines and the description.
// No widgets here, so the texts can be checked without a window.
class TPanelText {
  public:
    std::vector<std::string> Lines;
    std::string Description;
    std::string PlayCaption = "Play";
    bool PlayEnabled = false;

    bool operator==(const TPanelText&) const = default;

    // No current node: how to pick one.
    static TPanelText NoNode();
    // A jigsaw from its header (the saved game's header when started; the
    // creation date is that header's SavedAt, days since 30 December 1899).
    static TPanelText ForHeader(const TJigsawHeader& header, bool started,
                                const TPlaySettings& settings);
    // Reads the node's header: the saved game's when it is started, else the
    // jigsaw's. A file that cannot be read shows the node's title alone.
    static TPanelText ForNode(const TJigNode* node, const TPlaySettings& settings);

    // The count "Number of pieces" gives: 35, 100, 250, the custom count, or
    // the jigsaw's own for "Use jigsaw setting".
    static int ChosenPieceCount(const TPlaySettings& settings, int jigsawCount);
    // "Easy", "Medium", "Hard" or "Custom"; empty for "Use jigsaw setting".
    static std::string DifficultyWord(int index);
    // Whole minutes, rounded to the nearest.
    static int PlayedMinutes(int32_t playSeconds);
    // yyyy-MM-dd, the same in every locale; "?" for a damaged date.
    static std::string DateText(double days);
};
