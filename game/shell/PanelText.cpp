/*
 * Builds the control panel's texts for a node from the header of either its jigsaw file or its
 * saved game, and falls back to the node's title alone when that header cannot be read. ForNode
 * picks the file by whether the node is started and hands the header to ForHeader. A started game
 * shows its progress and time played; a fresh one shows the piece count it would get, with its
 * difficulty word, and its creation date. The notes go into the description with every line end
 * made a plain LF.
 */
#include "game/shell/PanelText.h"

#include "game/format/JigsawReader.h"
#include "game/shell/JigNode.h"

#include <QDate>
#include <cmath>

namespace {

// Notes typed on another system may end their lines with CR LF.
std::string UnixLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone CR also becomes LF, and a CR LF pair becomes one LF by skipping the LF:
        // "a\r\nb\rc" gives "a\nb\nc".
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else
            out += text[i];
    }
    return out;
}

} // namespace

TPanelText TPanelText::NoNode() {
    TPanelText text;
    text.Lines = {"Please click on a jigsaw to select it...",
                  "Or double-click a jigsaw to play it."};
    return text;
}

TPanelText TPanelText::ForHeader(const TJigsawHeader& header, bool started,
                                 const TPlaySettings& settings) {
    TPanelText text;
    text.PlayEnabled = true;
    text.PlayCaption = started ? "Resume" : "Play";
    text.Lines.push_back(header.Title);
    text.Lines.push_back("Created by " + header.Creator);
    if (started) {
        // Minutes are rounded to the nearest: 89 seconds give (89 + 30) / 60 = 1 minute, 90 give
        // 2.
        const int minutes = PlayedMinutes(header.PlaySeconds);
        text.Lines.push_back("Solved " + std::to_string(header.JoinedCount) + " out of " +
                             std::to_string(header.PieceCount) + " pieces");
        text.Lines.push_back("Played for " + std::to_string(minutes) +
                             (minutes == 1 ? " minute" : " minutes"));
    } else {
        // The word comes from the difficulty chosen for opening, and the count from the settings,
        // not from the header alone.
        const std::string word = DifficultyWord(settings.OpenDifficulty);
        text.Lines.push_back(std::to_string(ChosenPieceCount(settings, header.PieceCount)) +
                             " pieces" + (word.empty() ? "" : " " + word));
        text.Lines.push_back("Created on " + DateText(header.SavedAt));
    }
    text.Description = UnixLines(header.Notes);
    return text;
}

TPanelText TPanelText::ForNode(const TJigNode* node, const TPlaySettings& settings) {
    if (!node)
        return NoNode();
    const bool started = node->Started();
    TJigsawHeader header;
    if (ReadJigsawHeader(started ? node->ProgressPath() : node->FullPath(), header).Ok())
        return ForHeader(header, started, settings);
    // Play stays offered: playing tells the player what is wrong with it.
    TPanelText text;
    text.PlayEnabled = true;
    text.PlayCaption = started ? "Resume" : "Play";
    text.Lines.push_back(node->Title.empty() ? node->Name : node->Title);
    return text;
}

int TPanelText::ChosenPieceCount(const TPlaySettings& settings, int jigsawCount) {
    return settings.ChosenPieceCount(jigsawCount);
}

std::string TPanelText::DifficultyWord(int index) {
    static const char* const Words[5] = {"", "Easy", "Medium", "Hard", "Custom"};
    // Index 0 and anything out of range give an empty word, so no word is appended.
    return index >= 1 && index <= 4 ? Words[index] : "";
}

int TPanelText::PlayedMinutes(int32_t playSeconds) {
    // A damaged header may hold a negative time: nothing played.
    return playSeconds <= 0 ? 0 : int((int64_t(playSeconds) + 30) / 60);
}

std::string TPanelText::DateText(double days) {
    // Far outside any real date: a damaged field, shown as unknown.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return "?";
    // Days are floored, so the time of day is dropped: 0.0 gives 1899-12-30 and 1.5 gives
    // 1899-12-31.
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(days)));
    return date.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}
