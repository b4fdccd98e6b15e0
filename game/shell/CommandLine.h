#pragma once

#include <QStringList>
#include <string>

// The file that the game is asked to open: the first parameter, when it is
// neither empty nor an option ("-d" and the like), as an absolute path
// (relative ones are taken from currentFolder; a file:// address becomes its
// path). Empty when nothing is to be opened. arguments[0] is the program.
std::string CommandLineFile(const QStringList& arguments, const std::string& currentFolder);

// Whether the game plays this file: a jigsaw (".jsm") or a saved game (".jss").
bool IsPlayableFileName(const std::string& path);

// What the main window is given to play for a file: a saved game goes
// through its jigsaw when that is still there, so the history names the
// jigsaw; anything else is played as given.
std::string JigsawToPlay(const std::string& path);
