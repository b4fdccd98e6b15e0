#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Each jigtool command takes its own arguments (without the command word) and
// returns the exit status.
using TArgs = std::vector<std::string>;

// A signed 32-bit seed: decimal (possibly negative) or hexadecimal after "$".
std::optional<int32_t> ParseSeed(const std::string& text);

int InfoCommand(const TArgs& args);
int GridCommand(const TArgs& args);
int CountsCommand(const TArgs& args);
int PreviewCommand(const TArgs& args);
int MakeCommand(const TArgs& args);
int RenderCommand(const TArgs& args);
