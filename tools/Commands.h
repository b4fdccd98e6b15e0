#pragma once

#include <string>
#include <vector>

// Each jigtool command takes its own arguments (without the command word) and
// returns the exit status.
using TArgs = std::vector<std::string>;

int InfoCommand(const TArgs& args);
int GridCommand(const TArgs& args);
int CountsCommand(const TArgs& args);
int PreviewCommand(const TArgs& args);
