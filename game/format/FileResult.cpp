/*
 * Builds the failure results. Each factory sets the status and keeps the bare reason, and all but
 * MissingFile wrap a user message around the path.
 */
#include "game/format/FileResult.h"

namespace {

TFileResult Make(TFileStatus status, std::string message, const std::string& reason) {
    TFileResult result;
    result.Status = status;
    result.Reason = reason;
    result.Message = std::move(message);
    return result;
}

} // namespace

// The texts are "File %s could not be read. %s" and its siblings, filled in.
TFileResult TFileResult::ReadFailure(const std::string& path, const std::string& reason) {
    return Make(TFileStatus::ReadError, "File " + path + " could not be read. " + reason, reason);
}

TFileResult TFileResult::LoadFailure(const std::string& path, const std::string& reason) {
    return Make(TFileStatus::LoadError, "File " + path + " could not be loaded. " + reason, reason);
}

TFileResult TFileResult::WriteFailure(const std::string& path, const std::string& reason) {
    // The message gives a fixed hint about the disk, and the system's reason is kept only in
    // Reason.
    return Make(TFileStatus::WriteError,
                "File " + path +
                    " could not be written. The disk may be full, read-only or off-line.",
                reason);
}

// No message is built, so Message stays empty and the path goes unused.
TFileResult TFileResult::MissingFile(const std::string&) {
    TFileResult result;
    result.Status = TFileStatus::Missing;
    result.Reason = "The file does not exist.";
    return result;
}
