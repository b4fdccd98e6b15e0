#pragma once

#include "game/pieces/PieceTemplate.h"

#include <optional>
#include <string>
#include <string_view>

// What reading one ".asc" piece template gave: the template, or the reason it
// was refused.
struct TTemplateRead {
    enum TError { None = 0, BadCorners = 1, NodeOrder = 2, NodeFormat = 3 };

    std::optional<TPieceTemplate> Template;
    TError Error = None;
    int Node = 0; // the node named by NodeOrder and NodeFormat

    // The error box text for the file fileName; empty when read.
    std::string Message(const std::string& fileName) const;
};

// Reads a template file's text. name becomes the template's Name. The sides
// come out in edge direction (top and bottom left to right, right and left
// top to bottom), relative to the template's top-left corner. A side longer
// than MaxSidePoints, a template without width or height and numbers that
// are not finite float32 values are refused.
TTemplateRead ReadTemplateText(const std::string& name, std::string_view text);

inline constexpr int MaxSidePoints = 81;

// The trimmed rest of the first header line beginning with key ("Title:",
// "Author:"); empty when there is none.
std::string TemplateHeaderValue(const TPieceTemplate& t, std::string_view key);
// Sum over the sides of their points less one.
int TemplateNodeCount(const TPieceTemplate& t);
