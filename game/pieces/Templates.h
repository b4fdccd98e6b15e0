#pragma once

#include "game/pieces/PieceTemplate.h"

#include <string>
#include <vector>

class TByteReader;
class TByteWriter;
class TMyBitmap;
struct TRect;

// The installed piece templates ("*.asc" in the program's "Pieces" folder)
// and the names the player switched off ("Pieces.ini" in the data folder).
// Unlike the first design, switched-off templates stay in Items with Enabled
// 0: jigsaws cut with them before keep their shapes (see TemplateRecord.h).
class TTemplates {
  public:
    std::string Folder;  // the "Pieces" folder
    std::string IniPath; // full path of "Pieces.ini"
    std::vector<std::string> Disabled;
    TPieceTemplates Items; // file-name order

    // Reads "Pieces.ini" when it exists, the templates, then ApplyDisabled.
    void Load(const std::string& folder, const std::string& iniPath);
    // (Re)reads every regular "*.asc" file of Folder, sorted by file name in
    // byte order; each bad one is reported and left out. Templates named in
    // Disabled come in switched off.
    void ReadTemplates();
    // Disabled := the names of the installed templates that are off.
    void ApplyDisabled();
    // Writes Disabled to IniPath, one name per line; false with the
    // system's text in error when it cannot.
    [[nodiscard]] bool SaveDisabled(std::string& error) const;

    // Number of templates switched on: those new cuts use.
    int Count() const;
    const TPieceTemplate& Item(int index) const { return Items[size_t(index)]; }
    std::string Title(int index) const;
    std::string Author(int index) const;
    int NodeCount(int index) const;

    // Draws the outline of template index in blue, fitted and centred into
    // rect of canvas; with corners, the numbers 1 to 4 at the corners.
    void DrawPreview(int index, TMyBitmap& canvas, const TRect& rect, bool corners) const;

    // Every template of list in stream form, in order (for gifts).
    static void WriteAll(TByteWriter& w, const TPieceTemplates& list);
    // Reads what WriteAll wrote; false (list as far as read) on a short or
    // malformed stream.
    [[nodiscard]] static bool ReadAll(TByteReader& r, size_t count, TPieceTemplates& list);
};
