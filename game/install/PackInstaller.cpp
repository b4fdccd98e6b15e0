#include "game/install/PackInstaller.h"

#include "game/install/InstallView.h"
#include "game/install/PackPaths.h"
#include "game/making/MakeJigsaw.h"
#include "game/platform/CodePage.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace InstallText {

std::string Format(const std::string& pattern, const std::string& path) {
    std::string text = pattern;
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, path);
    return text;
}

std::string FolderNotCreated(const std::string& folder) {
    return Format("Folder %s could not be created. The disk may be full, read-only or unmounted.",
                  folder);
}

std::string BadName(const std::string& name, const std::string& list, const std::string& reason) {
    return "The jigsaw \"" + CodePage::Cp1252ToUtf8(name) + "\" in " + list +
           " cannot be installed: " + reason + " It is skipped.";
}

std::string NoHash(const std::string& source) {
    return "Jigsaw " + source +
           " has no \"#\" after its description. The description runs to the end of the list.";
}

} // namespace InstallText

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
    : FView(view), FPackFolder(std::move(packFolder)), FJigsawsFolder(std::move(jigsawsFolder)) {}

TInstallOutcome TPackInstaller::InstallJigsaws() {
    std::error_code error;
    fs::create_directories(FJigsawsFolder, error);
    if (!Exists(FJigsawsFolder))
        FView.ShowMessage(TMsgKind::Error, InstallText::FolderNotCreated(FJigsawsFolder));
    if (SetInstallingState)
        SetInstallingState(true);
    int count = 0;
    TInstallOutcome outcome = TInstallOutcome::Failed;
    if (CountPass(count)) {
        outcome = InstallPass(count);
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

bool TPackInstaller::CountPass(int& count) {
    const std::string listPath = FPackFolder + ListName;
    std::string error;
    if (!Exists(listPath) || !FList.Load(listPath, error)) {
        FView.ShowMessage(TMsgKind::Error,
                          InstallText::Format("File %s could not be found.", listPath));
        return false;
    }
    count = 0;
    std::string line;
    while (FList.ReadLine(line)) {
        if (line.find("SubFolder") != std::string::npos) {
            std::string relative;
            if (!PackPaths::RelativePath(TPackList::SettingValue(line), relative, error)) {
                FView.ShowMessage(TMsgKind::Error, CouldNotInstall(listPath, error));
                return false;
            }
            FSubFolder = CodePage::Cp1252ToUtf8(relative) + "/";
        }
        if (TPackList::IsSettingLine(line))
            continue;
        std::string relative;
        if (!PackPaths::RelativePath(line, relative, error)) {
            FView.ShowMessage(TMsgKind::Error, InstallText::BadName(line, listPath, error));
            FList.SkipRecordBody();
            continue;
        }
        const std::string source = FPackFolder + relative + ".jsm";
        if (!Exists(source)) {
            FView.ShowMessage(TMsgKind::Error,
                              InstallText::Format("File %s could not be found.", source));
            return false;
        }
        FList.SkipRecordBody();
        ++count;
    }
    return true;
}

bool TPackInstaller::NameUsable(const std::string& name, std::string& relative) {
    std::string error;
    if (!PackPaths::RelativePath(name, relative, error))
        return false;
    relative = CodePage::Cp1252ToUtf8(relative);
    return true;
}

std::string TPackInstaller::TargetFor(const std::string& name, const std::string& relative) const {
    if (FSubFolder)
        return FJigsawsFolder + *FSubFolder + CodePage::Cp1252ToUtf8(PackPaths::FlatName(name)) +
               ".jsm";
    return FJigsawsFolder + relative + ".jsm";
}

TInstallOutcome TPackInstaller::InstallPass(int count) {
    FList.Rewind();
    int done = 0;
    bool cancelled = false;
    std::string line;
    while (FList.ReadLine(line)) {
        if (TPackList::IsSettingLine(line))
            continue;
        const int64_t started = InstallClockMs();
        TPackRecord record;
        record.Name = line;
        FList.ReadRecordBody(record);
        std::string relative;
        if (!NameUsable(record.Name, relative))
            continue; // told in the count pass
        const std::string source = FPackFolder + relative + ".jsm";
        cancelled = cancelled || FView.CancelRequested();
        if (cancelled)
            continue;
        ++done;
        // Both passes read records alike; this only keeps the progress
        // within 100 % should the list change between them.
        count = std::max(count, done);
        if (!InstallRecord(record, source, TargetFor(record.Name, relative), done, count))
            return TInstallOutcome::Failed;
        FView.ProcessMessages();
        if (!FView.DontPause())
            FView.WaitUntil(started + PauseMs, true);
    }
    return cancelled ? TInstallOutcome::Cancelled : TInstallOutcome::Completed;
}

bool TPackInstaller::InstallRecord(const TPackRecord& record, const std::string& source,
                                   const std::string& target, int done, int count) {
    if (!record.ParameterError.empty()) {
        Fail(source, record.ParameterError);
        return false;
    }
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
        Fail(target, written.Reason);
        return false;
    }
    ++FInstalled;
    FLastFolder = folder;
    return true;
}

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
