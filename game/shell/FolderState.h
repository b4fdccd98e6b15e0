#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One line of "Folders.ini": where a subfolder's box and icon lie, as
// fractions of the board area, and how it shows its jigsaws.
struct TFolderStateLine {
    std::string Name; // with the trailing "\"
    bool Open = false;
    double IconX = 0, IconY = 0;
    double FolderX = 0, FolderY = 0;
    int32_t Width = 650, Height = 450;
    int32_t Stacking = 0;
    int Zoom = 0; // 0..10
    bool SortByFileName = false;
};

// One line of "Nodes.ini": a jigsaw of the root folder.
struct TNodeStateLine {
    std::string FileName;
    double X = 0, Y = 0;
    int32_t Stacking = 0;
};

// The opening screen's state files: lines of fields separated by "¦"
// (U+00A6). Fractions are written "%.8f" with a full stop in every locale.
namespace FolderState {

inline constexpr const char* Separator = "\xC2\xA6";

// A line with another number of fields gives nothing; fields that do not
// parse take their defaults (zoom: defaultZoom, clamped to 0..10).
std::optional<TFolderStateLine> ParseFolderLine(const std::string& line, int defaultZoom);
std::optional<TNodeStateLine> ParseNodeLine(const std::string& line);
std::string FormatFolderLine(const TFolderStateLine& folder);
std::string FormatNodeLine(const TNodeStateLine& node);

std::vector<TFolderStateLine> ReadFolders(const std::string& path, int defaultZoom);
std::vector<TNodeStateLine> ReadNodes(const std::string& path);
// Written whole through a temporary file; false when the write failed.
[[nodiscard]] bool WriteFolders(const std::string& path, const std::vector<TFolderStateLine>& folders);
[[nodiscard]] bool WriteNodes(const std::string& path, const std::vector<TNodeStateLine>& nodes);

} // namespace FolderState
