#pragma once

#include <string>

// Where the game keeps its files. Every path ends with a separator.
namespace Folders {

// The read-only supplied files: beside the executable (a build tree), else in
// an installed share/tesserama (beside its bin/, or the game's for a gift).
std::string ProgramFolder();
// Of the candidate folders, the first that holds the supplied files (a
// "Gui" folder); the executable's folder when none does.
std::string FindProgramFolder(const std::string& executableFolder);
// The help pages: Help/HtmlHelp in the program folder, else where an
// installation keeps documentation, share/doc/tesserama/HtmlHelp.
std::string HelpFolder();
std::string FindHelpFolder(const std::string& programFolder);
// $XDG_DATA_HOME (or ~/.local/share) + "Tesserama/", created with its parents
// the first time it is asked for.
std::string DataFolder();
// The root of the jigsaw tree.
std::string JigsawsFolder();
// The user's documents folder + subfolder, created when missing.
std::string DocumentsFolder(const std::string& subfolder);
// The user's pictures folder.
std::string PicturesFolder();

// From now on the supplied files are read from folder (a gift player that
// carries its own).
void UseProgramFolder(const std::string& folder);

// The program and data folders are computed once per process; tests that
// change XDG_DATA_HOME call this to compute them again.
void ResetCache();

// Adds a separator unless the path already ends with one.
std::string WithSeparator(const std::string& path);

} // namespace Folders
