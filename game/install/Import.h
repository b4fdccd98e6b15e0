#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Bringing jigsaw files (".jsm") of an older game, or of any folder, into the
// jigsaws folder, with the saved games (".jss") beside them. The plan, the
// target rules and the copy are here; the dialogs and jigtool only drive them.
namespace Import {

inline constexpr const char* ImportedFolder = "Imported jigsaws";
// The file that tells the older game's folder from any other.
inline constexpr const char* OlderGameMarker = "Plaxor.bsf";

// One planned copy. Target is relative to the jigsaws folder, with "/".
struct TPlanItem {
    std::string Source;
    std::string Target;
    bool operator==(const TPlanItem&) const = default;
};
using TPlan = std::vector<TPlanItem>;

// "source --> target", as the copy dialog and jigtool show a plan item.
std::string PlanLine(const TPlanItem& item);

// The older game installed under Wine: "~/.wine" and $WINEPREFIX.
std::vector<std::string> WinePrefixes();
// The first "Program Files" (or "Program Files (x86)") + "/Jigsaws" of the
// prefixes that holds the marker file, with a separator; empty when none.
std::string FindOlderGame(const std::vector<std::string>& prefixes);

// Whether a file's last folder (the one directly holding it) is one of the
// older game's pack folders.
bool IsPackFolder(const std::string& lastFolder);
// Where a found file goes under the jigsaws folder. lastFolder is empty for a
// file lying directly in the searched folder.
std::string TargetOf(const std::string& lastFolder, const std::string& fileName);

// The jigsaws folder and its "Imported jigsaws" folder are made when missing;
// the path that could not be made, or empty.
std::string PrepareFolders(const std::string& jigsawsFolder);

// Adds every jigsaw file below folder to plan, sorted by source. Folder links
// are not followed and the jigsaws folder itself is never searched, so an
// import never finds what it imported before. False when folder is no folder.
bool SearchFolder(const std::string& folder, const std::string& jigsawsFolder, TPlan& plan);

// Converts the header texts of a jigsaw or saved game held in data from the
// older game's code page to UTF-8; texts that are UTF-8 already stay as they
// are. False, with a reason, when data is too short to hold a header.
bool ConvertHeaderTexts(std::vector<uint8_t>& data, std::string& error);

enum class TImportOutcome { Completed, Stopped };

// What a run did, for the closing message and the tool's summary.
struct TImportResult {
    TImportOutcome Outcome = TImportOutcome::Completed;
    size_t Copied = 0;    // jigsaws written
    size_t Identical = 0; // jigsaws already there with the same contents
    size_t Failed = 0;
    size_t SavedGames = 0;
    std::vector<std::string> Written; // targets as written, relative, with "/"
};

class TBatch;

// Performs a plan into jigsawsFolder.
class TImportRun {
  public:
    // Lets the window work and says whether the player asked to stop; asked
    // before each file.
    std::function<bool()> StopRequested;
    // Shows the file about to be copied; index counts from 0.
    std::function<void(size_t index, const std::string& source)> Progress;
    // A folder or copy failure: true to go on with the next file.
    std::function<bool(const std::string& source, const std::string& target,
                       const std::string& error)>
        KeepTrying;

    TImportResult Perform(const TPlan& plan, const std::string& jigsawsFolder);

  private:
    // Puts the written files in place; false when the player chose to stop.
    bool Flush(TBatch& batch, const TPlan& plan, const std::string& jigsawsFolder,
               TImportResult& result);
};

// The closing message of a run.
std::string OutcomeText(TImportOutcome outcome);

} // namespace Import
