#pragma once

#include <string>

// A gift travels alone: the player carries the few supplied files it needs
// (the widget pictures, skins, piece templates and sounds) inside itself and
// lays them out in the user's cache when no installed game lends its own.
namespace SuppliedFiles {

// The folder under cacheRoot that holds the carried files, laid out there
// the first time (a folder named by their contents, written whole under a
// temporary name and renamed, so a half-written copy is never used). Empty
// with the reason in error when they cannot be laid out.
std::string Unpack(const std::string& cacheRoot, std::string& error);

// $XDG_CACHE_HOME, else ~/.cache, + "/tesserama/".
std::string CacheRoot();

// Makes the program use the carried files unless the supplied files of a
// game are found; a failure leaves the program as it was (it then says
// which file it misses, as the game does).
void UseWhenNoGameIsFound();

} // namespace SuppliedFiles
