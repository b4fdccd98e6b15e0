/*
 * Carries out the two passes both installers make over a pack list, and builds their shared
 * messages. LoadList must succeed first; CountPass rewinds, checks each record's source and takes
 * the sub-folder setting, and InstallPass rewinds again, hands each record to the callback and
 * pauses after each Done one unless Don't pause is ticked. Both passes turn names into paths
 * through UsableName, so a name rejected while counting is silently passed over while installing.
 */
#include "game/install/ListWalk.h"

#include "game/install/InstallView.h"
#include "game/install/PackPaths.h"
#include "game/platform/CodePage.h"

#include <filesystem>

namespace InstallText {

// Only the first "%s" is replaced: ("File %s", "a.jsm") gives "File a.jsm".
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

bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

} // namespace

TListWalk::TListWalk(TInstallView& view, TRules rules, std::string sourceFolder,
                     std::string listName)
    : FView(view), FRules(std::move(rules)), FSourceFolder(std::move(sourceFolder)),
      FListPath(FSourceFolder + listName) {}

// A plain substring test: key "SubFolder" also matches a line holding "MySubFolders".
bool TListWalk::IsSubFolderLine(const std::string& line, const std::string& key) {
    return line.find(key) != std::string::npos;
}

bool TListWalk::UsableName(const std::string& name, std::string& relative, std::string& error) {
    if (!PackPaths::RelativePath(name, relative, error))
        return false;
    relative = CodePage::Cp1252ToUtf8(relative);
    return true;
}

std::string TListWalk::SourceFor(const std::string& relative) const {
    return FSourceFolder + relative + ".jsm";
}

// With a sub-folder, FlatName puts every record directly in it; otherwise the UTF-8 relative path
// is kept.
std::string TListWalk::TargetFor(const std::string& jigsawsFolder, const std::string& name,
                                 const std::string& relative) const {
    if (FSubFolder)
        return jigsawsFolder + *FSubFolder + CodePage::Cp1252ToUtf8(PackPaths::FlatName(name));
    return jigsawsFolder + relative;
}

// A missing list and an unreadable one get the same message; the load error is dropped.
bool TListWalk::LoadList() {
    std::string error;
    if (Exists(FListPath) && FList.Load(FListPath, error))
        return true;
    FView.ShowMessage(TMsgKind::Error, InstallText::Format(FRules.NotFound, FListPath));
    return false;
}

bool TListWalk::CountPass() {
    FList.Rewind();
    FCount = 0;
    std::string line, error;
    while (FList.ReadLine(line)) {
        // A setting line is skipped after this check; a matching line that is no setting falls
        // through and is read as a name too.
        if (IsSubFolderLine(line, FRules.SubFolderKey)) {
            std::string relative;
            if (!UsableName(TPackList::SettingValue(line), relative, error)) {
                FView.ShowMessage(TMsgKind::Error, FRules.BadSubFolder(FListPath, error));
                return false;
            }
            FSubFolder = relative + "/";
        }
        if (TPackList::IsSettingLine(line))
            continue;
        std::string relative;
        if (!UsableName(line, relative, error)) {
            FView.ShowMessage(TMsgKind::Error, InstallText::BadName(line, FListPath, error));
            // Skipping the body keeps its lines from being read as names.
            FList.SkipRecordBody();
            continue;
        }
        const std::string source = SourceFor(relative);
        if (!Exists(source)) {
            FView.ShowMessage(TMsgKind::Error, InstallText::Format(FRules.NotFound, source));
            return false;
        }
        FList.SkipRecordBody();
        ++FCount;
    }
    return true;
}

void TListWalk::InstallPass(const TInstallRecord& install) {
    FList.Rewind();
    std::string line;
    while (FList.ReadLine(line)) {
        if (TPackList::IsSettingLine(line))
            continue;
        // started is taken before the body is read, so the pause only fills what remains of
        // PauseMs: a record taking 300 ms waits about 200 ms more.
        const int64_t started = InstallClockMs();
        TPackRecord record;
        record.Name = line;
        FList.ReadRecordBody(record);
        std::string relative, error;
        if (!UsableName(record.Name, relative, error))
            continue; // told in the count pass
        const TStep step = install(record, relative, started);
        if (step == TStep::Stop)
            return;
        if (step == TStep::Skipped)
            continue;
        FView.ProcessMessages();
        if (!FView.DontPause())
            FView.WaitUntil(started + PauseMs, FRules.PauseHandlesMessages);
    }
}
