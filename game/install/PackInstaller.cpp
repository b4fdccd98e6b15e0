/*
 * Installs the game's supplied pack: InstallJigsaws makes the jigsaws folder, raises the
 * installing state, loads and counts the list, runs the install pass, then reports the outcome and
 * lowers the state. Each record is loaded, shown with its progress, prepared with the default pack
 * style and written; the first failure ends the pass as Failed, and a cancel turns every later
 * record into a silent skip, giving Cancelled.
 */
#include "game/install/PackInstaller.h"

#include "game/install/InstallView.h"
#include "game/install/PackPaths.h"
#include "game/making/MakeJigsaw.h"
#include "game/platform/CodePage.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string CouldNotInstall(const std::string& path, const std::string& reason) {
    return "File " + path + " could not be installed. (" + reason +
           ") The jigsaw installation has failed.";
}

bool Exists(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error);
}

} // namespace

TPackInstaller::TPackInstaller(TInstallView& view, std::string packFolder,
                               std::string jigsawsFolder)
    : FView(view), FJigsawsFolder(std::move(jigsawsFolder)),
      FWalk(view, {"SubFolder", "File %s could not be found.", CouldNotInstall, true},
            std::move(packFolder), ListName) {}

TInstallOutcome TPackInstaller::InstallJigsaws() {
    std::error_code error;
    fs::create_directories(FJigsawsFolder, error);
    // A folder that could not be made is reported but the run goes on; EnsureFolder checks each
    // target's folder later.
    if (!Exists(FJigsawsFolder))
        FView.ShowMessage(TMsgKind::Error, InstallText::FolderNotCreated(FJigsawsFolder));
    if (SetInstallingState)
        SetInstallingState(true);
    // Failed stands when the list cannot be loaded or counted: then neither InstallEnded nor a
    // closing message follows, but the state is still lowered.
    TInstallOutcome outcome = TInstallOutcome::Failed;
    if (FWalk.LoadList() && FWalk.CountPass()) {
        outcome = InstallPass();
        FJigsaw.Clear();
        FView.ShowPicture(nullptr);
        if (InstallEnded)
            InstallEnded(outcome);
        if (outcome == TInstallOutcome::Cancelled)
            FView.ShowMessage(TMsgKind::Information,
                              "Some jigsaws were not installed. Use the Tools menu if you wish to "
                              "reinstall the jigsaws later.");
        else if (outcome == TInstallOutcome::Completed)
            FView.ShowMessage(TMsgKind::Information,
                              "Jigsaw installation complete. Double-click a jigsaw to start "
                              "playing!");
    }
    if (SetInstallingState)
        SetInstallingState(false);
    return outcome;
}

TInstallOutcome TPackInstaller::InstallPass() {
    int count = FWalk.Count();
    int done = 0;
    bool cancelled = false;
    bool failed = false;
    FWalk.InstallPass([&](const TPackRecord& record, const std::string& relative, int64_t) {
        // cancelled latches, so CancelRequested is not asked again once set.
        cancelled = cancelled || FView.CancelRequested();
        if (cancelled)
            return TListWalk::TStep::Skipped;
        ++done;
        // Both passes read records alike; this only keeps the progress
        // within 100 % should the list change between them.
        count = std::max(count, done);
        const std::string target = FWalk.TargetFor(FJigsawsFolder, record.Name, relative) + ".jsm";
        if (!InstallRecord(record, FWalk.SourceFor(relative), target, done, count)) {
            failed = true;
            return TListWalk::TStep::Stop;
        }
        return TListWalk::TStep::Done;
    });
    if (failed)
        return TInstallOutcome::Failed;
    return cancelled ? TInstallOutcome::Cancelled : TInstallOutcome::Completed;
}

bool TPackInstaller::InstallRecord(const TPackRecord& record, const std::string& source,
                                   const std::string& target, int done, int count) {
    // Checked before any file work, so a bad record stops the pass without creating its folder.
    if (!record.ParameterError.empty()) {
        Fail(source, record.ParameterError);
        return false;
    }
    // Over-long or unterminated notes are only reported; the record still installs.
    if (record.NotesTruncated)
        FView.ShowMessage(TMsgKind::Information,
                          "Jigsaw " + source +
                              " has a description that is too long. It has been truncated to " +
                              std::to_string(TPackList::NotesLimit) + " characters.");
    if (record.NotesUnterminated)
        FView.ShowMessage(TMsgKind::Information, InstallText::NoHash(source));
    const std::string folder = PackPaths::FolderOf(target);
    if (!EnsureFolder(folder))
        return false;
    std::string error;
    if (!FJigsaw.Load(source, error)) {
        Fail(source, error);
        return false;
    }
    FView.ShowPicture(&FJigsaw.Picture());
    const std::string title = CodePage::CutUtf8(CodePage::Cp1252ToUtf8(record.Title), 64);
    // count is at least done, so this stays within 0..100, e.g. "Jigsaws: 3/12" at 25.
    FView.ShowProgress("Creating: " + title, done * 100 / count,
                       "Jigsaws: " + std::to_string(done) + "/" + std::to_string(count));
    FView.ProcessMessages();
    TJigsawHeader header;
    TBoardInfo info;
    error = FJigsaw.Prepare(record, TPackStyle{}, DaysNow(), header, info);
    if (!error.empty()) {
        Fail(source, error);
        return false;
    }
    const TFileResult written = FJigsaw.Write(target, header, info);
    if (!written.Ok()) {
        // Write failures name the target, while load and prepare failures name the source.
        Fail(target, written.Reason);
        return false;
    }
    ++FInstalled;
    // Only a successful write moves this, so after a failure it still names the last folder that
    // received a jigsaw.
    FLastFolder = folder;
    return true;
}

// An existing folder returns without telling the view; FolderCreated follows only a folder made
// here.
bool TPackInstaller::EnsureFolder(const std::string& folder) {
    if (fs::is_directory(folder))
        return true;
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder)) {
        FView.ShowMessage(TMsgKind::Error, InstallText::FolderNotCreated(folder));
        return false;
    }
    FView.FolderCreated();
    return true;
}

void TPackInstaller::Fail(const std::string& path, const std::string& reason) {
    FView.ShowMessage(TMsgKind::Error, CouldNotInstall(path, reason));
}
