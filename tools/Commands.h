#pragma once

class QImage;
class TTemplates;

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Each jigtool command takes its own arguments (without the command word) and
// returns the exit status.
using TArgs = std::vector<std::string>;

// One line on stderr; the exit status of a failed command (1) or of
// arguments that are not well formed (2).
int Fail(const std::string& text);
int BadUsage(const std::string& text);

// Saves a PNG beside the target and renames it, so a failure leaves no half file.
// quality as the toolkit takes it: -1 its default, higher is faster and larger.
[[nodiscard]] bool SavePngAtomically(const QImage& image, const std::string& path,
                                     int quality = -1);

// A signed 32-bit seed: decimal (possibly negative) or hexadecimal after "$".
std::optional<int32_t> ParseSeed(const std::string& text);

// Loads the piece templates of folder (none when empty) with the names in
// disabledFile switched off, as the game does at start-up; bad templates are
// reported on stderr and left out. An error text when folder is missing.
std::string LoadToolTemplates(const std::string& folder, const std::string& disabledFile,
                              TTemplates& templates);

int InfoCommand(const TArgs& args);
int GridCommand(const TArgs& args);
int CountsCommand(const TArgs& args);
int PreviewCommand(const TArgs& args);
int MakeCommand(const TArgs& args);
int RenderCommand(const TArgs& args);
int ThumbnailCommand(const TArgs& args);
// jigtool mail SUBCOMMAND --server URL ...: the jigsaw mailbox.
int MailCommand(const TArgs& args);
int ImportCommand(const TArgs& args);
int GiftCommand(const TArgs& args);
