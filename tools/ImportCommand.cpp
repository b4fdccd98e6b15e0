// jigtool import: the import dialogs' search and copy, from the shell.
#include "game/install/Import.h"
#include "game/install/InstallMarker.h"
#include "game/platform/AtomicFile.h"
#include "game/platform/Folders.h"
#include "tools/Commands.h"

#include <cstdio>

int ImportCommand(const TArgs& args) {
    std::string folder;
    bool dryRun = false;
    // --dry-run may appear anywhere. A second folder or any other argument starting with "--" is
    // bad usage.
    for (const std::string& arg : args) {
        if (arg == "--dry-run")
            dryRun = true;
        else if (folder.empty() && !arg.starts_with("--"))
            folder = arg;
        else
            return BadUsage("import: unexpected argument " + arg);
    }
    if (folder.empty())
        return BadUsage("import: a folder to search is needed");
    const std::string jigsaws = Folders::JigsawsFolder();
    Import::TPlan plan;
    if (!Import::SearchFolder(folder, jigsaws, plan))
        return Fail("import: " + folder + " is not a folder");
    // The dry run only prints the plan and returns before any folder is prepared or file copied;
    // an empty plan prints nothing.
    if (dryRun) {
        for (const Import::TPlanItem& item : plan)
            std::printf("%s\n", Import::PlanLine(item).c_str());
        return 0;
    }
    if (plan.empty()) {
        std::printf("Sorry, no jigsaws were found.\n");
        return 0;
    }
    // A folder that cannot be created is only reported; the copy is still attempted.
    if (const std::string failed = Import::PrepareFolders(jigsaws); !failed.empty())
        std::fprintf(stderr,
                     "Folder %s could not be created. The disk may be full, read-only or "
                     "unmounted.\n",
                     failed.c_str());
    Import::TImportRun run;
    // Nobody to ask: each failure is told and the run goes on.
    run.KeepTrying = [](const std::string& source, const std::string& target,
                        const std::string& error) {
        std::fprintf(stderr, "A jigsaw file could not be imported from %s to %s: %s\n",
                     source.c_str(), target.c_str(), error.c_str());
        return true;
    };
    const Import::TImportResult result = run.Perform(plan, jigsaws);
    // The marker is written only when at least one file was copied, and it has no content.
    if (result.Copied > 0) {
        // A running game rescans its folders when it sees the marker.
        std::string error;
        if (!WriteFileAtomically(InstallMarker::Path(), std::string_view(), error))
            std::fprintf(stderr, "jigtool: %s\n", error.c_str());
    }
    std::printf("%s\n%zu copied, %zu already there, %zu saved games, %zu failed.\n",
                Import::OutcomeText(result.Outcome).c_str(), result.Copied, result.Identical,
                result.SavedGames, result.Failed);
    // Exits with 1 when any file failed, even if others were copied.
    return result.Failed > 0 ? 1 : 0;
}
