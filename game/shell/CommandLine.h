#pragma once

#include <QStringList>
#include <string>

// Nothing on the command line opens a jigsaw. Exactly two parameters whose
// first is neither "-d" nor empty (as when a jigsaw is opened from a folder)
// earn an information message saying so; this returns it, or an empty text
// when the parameters are simply ignored. arguments[0] is the program.
std::string CommandLineMessage(const QStringList& arguments);
