#pragma once

#include <cstddef>
#include <string>

// Texts of pack lists come in the Windows code page the packs were made
// with; headers written by the game hold UTF-8.
namespace CodePage {

// CP1252 bytes as UTF-8 (through iconv). The five bytes CP1252 leaves
// undefined become U+FFFD, so no byte of the list is lost silently.
std::string Cp1252ToUtf8(const std::string& text);

// The longest prefix of a UTF-8 text that fits in maxBytes without cutting a
// character in two.
std::string CutUtf8(const std::string& text, size_t maxBytes);

} // namespace CodePage
