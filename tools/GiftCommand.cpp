// jigtool gift: a jigsaw file into a gift, written by the same code as the
// game's gift dialog.
#include "tools/Commands.h"

#include "game/board/GiftWriter.h"
#include "game/format/Days.h"
#include "game/format/JigsawReader.h"
#include "game/pieces/Cutter.h"
#include "game/pieces/Templates.h"
#include "game/platform/Folders.h"

#include <QCoreApplication>
#include <filesystem>
#include <map>
#include <set>

namespace {

// The gift player built beside this program.
std::string DefaultPlayer() {
    // The gift player file in the same folder as the running executable.
    return Folders::WithSeparator(QCoreApplication::applicationDirPath().toStdString()) +
           "tesserama-gift";
}

} // namespace

int GiftCommand(const TArgs& args) {
    // These eight options take a value and may each appear once; --mystery is a flag.
    const std::set<std::string> valued = {"-o",     "--intro",  "--ending",    "--music",
                                          "--skin", "--player", "--templates", "--disabled"};
    std::map<std::string, std::string> values;
    bool mystery = false;
    std::string jigsaw;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (valued.count(arg)) {
            if (i + 1 >= args.size())
                return BadUsage(arg + " needs a value");
            if (values.count(arg))
                return BadUsage(arg + " given twice");
            values[arg] = args[++i];
        } else if (arg == "--mystery") {
            mystery = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return BadUsage("unknown option " + arg);
        } else if (!jigsaw.empty()) {
            return BadUsage("more than one input file given");
        } else {
            jigsaw = arg;
        }
    }
    if (jigsaw.empty())
        return BadUsage("no input file given");
    if (!values.count("-o"))
        return BadUsage("-o OUT is required");
    if (values.count("--disabled") && !values.count("--templates"))
        return BadUsage("--disabled needs --templates");

    TGiftRequest request;
    TBoardInfo info;
    const TFileResult read =
        ReadJigsawRecords(jigsaw, request.Header, info, TBoardInfo().BoardColour);
    if (!read.Ok())
        return Fail(read.Message);
    TTemplates templates;
    // operator[] yields an empty string for an absent --templates, which loads no templates, and
    // likewise for --disabled.
    const std::string error =
        LoadToolTemplates(values["--templates"], values["--disabled"], templates);
    if (!error.empty())
        return Fail(error);
    // --music and --skin are checked only when given, and before anything is written.
    for (const char* option : {"--music", "--skin"})
        if (values.count(option) && !std::filesystem::is_regular_file(values[option]))
            return Fail("File " + values[option] + " could not be found.");

    request.JigsawPath = jigsaw;
    request.BoardColour = info.BoardColour;
    request.PlayerPath = values.count("--player") ? values["--player"] : DefaultPlayer();
    request.OutputPath = values["-o"];
    // Absent options read as empty strings through operator[].
    request.Intro.Text = values["--intro"];
    request.Ending.Text = values["--ending"];
    request.MusicPath = values["--music"];
    request.SkinPath = values["--skin"];
    request.Mystery = mystery;
    // Paper outlines are always used; no option selects anything else.
    request.Outlines = OutlinesPaper;
    request.Templates = templates.Items;
    request.Now = DaysNow();
    const TFileResult written = WriteGiftFile(request);
    if (!written.Ok())
        return Fail(written.Message);
    return 0;
}
