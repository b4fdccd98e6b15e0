/*
 * Runs one stand-alone install: Run loads the list, makes the count pass, prepares folders and
 * installs each record through the shared list walk, then always clears the picture and writes the
 * marker file. FStopped is shared by every step: most failures set it, usually through Stop, which
 * also shows the error, and the install callback checks it before each record so the rest are
 * skipped without pauses.
 */
#include "game/install/JigInstaller.h"

#include "game/install/InstallView.h"
#include "game/install/PackInstaller.h"
#include "game/install/PackPaths.h"
#include "game/making/MakeJigsaw.h"
#include "game/platform/CodePage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// An optional sign, then digits only, in at most ten characters: "+7" gives 7; "", "-" and "7a"
// return false, leaving value unchanged.
bool ParseDecimal(const std::string& text, int& value) {
    if (text.empty() || text.size() > 10)
        return false;
    size_t start = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (start == text.size())
        return false;
    long long v = 0;
    for (size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
    }
    value = static_cast<int>(text[0] == '-' ? -v : v);
    return true;
}

bool Exists(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error);
}

std::string CouldNotProcessList(const std::string& listPath, const std::string& reason) {
    return "File " + listPath + " could not be processed. Reason: " + reason + " ";
}

} // namespace

// Each argument is read by position: {"3", "25", ""} gives build mode 3 but keeps version 5
// (outside 1..20) and the default list name (empty text).
TJigInstallArgs TJigInstallArgs::Parse(const std::vector<std::string>& args) {
    TJigInstallArgs parsed;
    int value = 0;
    if (args.size() > 0 && ParseDecimal(args[0], value))
        parsed.BuildMode = value;
    if (args.size() > 1 && ParseDecimal(args[1], value) && value >= 1 && value <= 20)
        parsed.Version = static_cast<int16_t>(value);
    if (args.size() > 2 && !args[2].empty())
        parsed.ListName = args[2];
    if (args.size() > 3)
        parsed.Silent = args[3] == "silent";
    return parsed;
}

TJigInstaller::TJigInstaller(TInstallView& view, TJigInstallArgs args, std::string programFolder,
                             std::string dataFolder, int screenDepth)
    : FView(view), FArgs(std::move(args)), FProgramFolder(std::move(programFolder)),
      FDataFolder(std::move(dataFolder)), FJigsawsFolder(FDataFolder + "Jigsaws/"),
      FScreenDepth(screenDepth),
      FWalk(view,
            {"SubFolder=", "File %s could not be found!  Installation aborted.",
             CouldNotProcessList, false},
            FProgramFolder, FArgs.ListName) {}

// A failed count pass still runs PrepareFolders and InstallPass, which then only make the jigsaws
// folder and skip every record.
bool TJigInstaller::Run() {
    if (FArgs.Silent)
        FView.SetDontPause(true);
    if (!FWalk.LoadList()) {
        FStopped = true;
    } else {
        FStopped = !FWalk.CountPass();
        PrepareFolders();
        InstallPass();
    }
    FJigsaw.Clear();
    FView.ShowPicture(nullptr);
    WriteMarker();
    // A stop is reported even when silent.
    if (FStopped)
        FView.ShowMessage(TMsgKind::Information,
                          "Process stopped.  No further jigsaws will be installed.");
    else if (!FArgs.Silent)
        FView.ShowMessage(TMsgKind::Information, "Jigsaw installation complete.");
    return !FStopped;
}

void TJigInstaller::Stop(const std::string& error) {
    FStopped = true;
    FView.ShowMessage(TMsgKind::Error, error);
}

// With a sub-folder it is made once here, since every target lies flat in it; otherwise
// InstallRecord makes each target's folder.
void TJigInstaller::PrepareFolders() {
    std::error_code error;
    fs::create_directories(FJigsawsFolder, error);
    if (FArgs.Build() || FStopped)
        return;
    if (!fs::is_directory(FJigsawsFolder)) {
        Stop("Please install the Tesserama game first, so we can install the new jigsaws into "
             "it.");
        return;
    }
    if (FWalk.HasSubFolder()) {
        const std::string folder = FWalk.TargetFor(FJigsawsFolder, "", "");
        fs::create_directories(folder, error);
        if (!fs::is_directory(folder))
            Stop(InstallText::FolderNotCreated(folder));
    }
}

// Build mode writes over the source's own path in the program folder, ignoring any sub-folder:
// "Animals/Cat" gives the program folder plus "Animals/Cat".
std::string TJigInstaller::TargetFor(const std::string& name, const std::string& relative) const {
    if (FArgs.Build())
        return FProgramFolder + relative;
    return FWalk.TargetFor(FJigsawsFolder, name, relative);
}

// done also counts records skipped for a missing source. After a stop or cancel each remaining
// record is Skipped, so the walk reads on without pausing; a cancel sets FStopped, so Run reports
// a stop.
void TJigInstaller::InstallPass() {
    int done = 0;
    FWalk.InstallPass([&](const TPackRecord& record, const std::string& relative, int64_t) {
        if (FStopped || FView.CancelRequested()) {
            FStopped = true;
            return TListWalk::TStep::Skipped;
        }
        ++done;
        return InstallRecord(record, relative, done) ? TListWalk::TStep::Done
                                                     : TListWalk::TStep::Stop;
    });
}

bool TJigInstaller::InstallRecord(const TPackRecord& record, const std::string& relative,
                                  int done) {
    const std::string source = FWalk.SourceFor(relative);
    const std::string target = TargetFor(record.Name, relative) + ".jsm";
    if (!Exists(source)) {
        FView.ShowMessage(TMsgKind::Error,
                          InstallText::Format("File %s could not be found, skipping.", source));
        // Passed over, not stopped: true lets the walk pause and go on.
        return true;
    }
    FView.ProcessMessages();
    if (!FWalk.HasSubFolder()) {
        const std::string folder = PackPaths::FolderOf(target);
        std::error_code error;
        fs::create_directories(folder, error);
        if (!fs::is_directory(folder)) {
            Stop(InstallText::FolderNotCreated(folder));
            return false;
        }
    }
    std::string error;
    const bool decoded = FJigsaw.Load(source, error);
    if (!decoded)
        FView.ShowMessage(TMsgKind::Error,
                          InstallText::Format("Image %s could not be processed.  The installation "
                                              "file may be damaged.",
                                              source));
    else
        FView.ShowPicture(&FJigsaw.Picture());
    // count is never below done, so the percentage stays within 100 and never divides by zero:
    // count 3 with done 4 gives 100, not 133.
    const int count = std::max(FWalk.Count(), done);
    const std::string title = CodePage::CutUtf8(CodePage::Cp1252ToUtf8(record.Title), 64);
    FView.ShowProgress("Creating: " + title, done * 100 / count,
                       "Jigsaws: " + std::to_string(done));
    FView.ProcessMessages();
    if (!decoded) {
        FStopped = true;
        return false;
    }
    // A record's parameter error stops the run here, after its picture and progress were shown.
    if (!record.ParameterError.empty()) {
        ProcessingFailed(record.Name, target, record.ParameterError);
        return false;
    }
    TPackStyle style;
    style.Version = FArgs.Version;
    style.WriterVersion = WriterVersion;
    // 32 gives 24; 8 or less is stored as it is.
    style.ColourDepth = static_cast<int16_t>(FScreenDepth > 8 ? 24 : FScreenDepth);
    style.Company = Company;
    // Build mode keeps titles and notes as the list's bytes; otherwise they are converted to
    // UTF-8.
    style.ConvertTexts = !FArgs.Build();
    TJigsawHeader header;
    TBoardInfo info;
    error = FJigsaw.Prepare(record, style, DaysNow(), header, info);
    if (!error.empty()) {
        ProcessingFailed(record.Name, target, error);
        return false;
    }
    const TFileResult written = FArgs.Build() ? FJigsaw.WriteWithPieces(target, header, info)
                                              : FJigsaw.Write(target, header, info);
    if (!written.Ok()) {
        ProcessingFailed(record.Name, target,
                         InstallText::Format("File %s could not be written.  The disk may be "
                                             "full, read-only or off-line",
                                             target));
        return false;
    }
    ++FInstalled;
    return true;
}

void TJigInstaller::ProcessingFailed(const std::string& line, const std::string& target,
                                     const std::string& reason) {
    const std::string source = FProgramFolder + CodePage::Cp1252ToUtf8(line) + ".jsm";
    std::string attributes;
    // is_symlink also catches a dangling link, which exists reports as absent.
    if (Exists(target) || fs::is_symlink(target))
        attributes = "Existing file has attributes:" + AttributeCodes(target);
    Stop("File " + source + " could not be processed. Reason: " + reason + " " + attributes);
}

// When stat fails, as on a dangling link, target keeps the lstat data. R means not writable by
// this process or no write bit for anyone, H a dot-name, D a directory, L a link: a read-only
// hidden file gives " R H".
std::string TJigInstaller::AttributeCodes(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0)
        return {};
    struct stat target = link;
    ::stat(path.c_str(), &target);
    // With no "/", npos plus one wraps to zero and the whole path is the name.
    const std::string name = path.substr(path.rfind('/') + 1);
    std::string codes;
    if (::access(path.c_str(), W_OK) != 0 || (target.st_mode & 0222) == 0)
        codes += " R";
    if (!name.empty() && name[0] == '.')
        codes += " H";
    if (S_ISDIR(target.st_mode))
        codes += " D";
    if (S_ISLNK(link.st_mode))
        codes += " L";
    return codes;
}

void TJigInstaller::WriteMarker() {
    std::error_code error;
    fs::create_directories(FDataFolder, error);
    const std::string marker = FDataFolder + MarkerName;
    // An existing marker is left untouched.
    if (!Exists(marker))
        std::ofstream(marker, std::ios::binary); // an empty file; failures do not matter
}
