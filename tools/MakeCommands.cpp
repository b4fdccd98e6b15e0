// jigtool make and render: a picture into a jigsaw file, and a jigsaw file
// into a picture of its pieces.
#include "tools/Commands.h"

#include "game/base/MyBitmap.h"
#include "game/base/Random.h"
#include "game/board/JigsawOpen.h"
#include "game/board/Pieces.h"
#include "game/making/MakeJigsaw.h"
#include "game/pieces/PictureLimit.h"
#include "game/pieces/Templates.h"

#include <QImage>
#include <QImageReader>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>

namespace {

// Holds exactly one input file plus the valued options and flags that SplitArgs found.
struct TCommandLine {
    std::string File;
    std::map<std::string, std::string> Values;
    std::set<std::string> Flags;
};

// Splits args into one file, valued options and flags; an error text when
// they are not well formed.
std::string SplitArgs(const TArgs& args, const std::set<std::string>& valued,
                      const std::set<std::string>& flags, TCommandLine& line) {
    // Unlike the mail parser, scanning starts at index 0. Every caller gets the same demands: one
    // input file and an -o option.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (valued.count(arg)) {
            if (i + 1 >= args.size())
                return arg + " needs a value";
            // Repeating a valued option is an error here, not last-one-wins.
            if (line.Values.count(arg))
                return arg + " given twice";
            line.Values[arg] = args[++i];
        } else if (flags.count(arg)) {
            line.Flags.insert(arg);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return "unknown option " + arg;
        } else if (!line.File.empty()) {
            return "more than one input file given";
        } else {
            line.File = arg;
        }
    }
    if (line.File.empty())
        return "no input file given";
    if (!line.Values.count("-o"))
        return "-o OUT is required";
    return {};
}

// An integer option in least..most, or the fallback when it is absent.
bool IntOption(const TCommandLine& line, const std::string& name, int least, int most, int& value,
               std::string& error) {
    const auto found = line.Values.find(name);
    // An absent option leaves value untouched, so whatever the caller stored beforehand is the
    // fallback.
    if (found == line.Values.end())
        return true;
    const std::string& text = found->second;
    int parsed = 0;
    // from_chars rejects a leading '+' or space. The stop test rejects trailing text, so "12x"
    // fails, and overflow sets failure. For example, "--pieces 0" fails the 1..65535 range.
    const auto [stop, failure] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (text.empty() || failure != std::errc() || stop != text.data() + text.size() ||
        parsed < least || parsed > most) {
        error = name + " must be a number from " + std::to_string(least) + " to " +
                std::to_string(most);
        return false;
    }
    // Value is written only on success.
    value = parsed;
    return true;
}

std::string TextOption(const TCommandLine& line, const std::string& name) {
    const auto found = line.Values.find(name);
    return found == line.Values.end() ? std::string() : found->second;
}

// Notes keep their line breaks as CR LF.
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A CR is added only before a bare LF. For example, "a\nb" becomes "a\r\nb", while
        // "a\r\nb" and a lone CR pass unchanged.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

int32_t ClockSeed() {
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    // The upper 32 bits of the tick count are folded into the lower before truncating. For
    // example, ticks 0x0000000100000002 give 3.
    return static_cast<int32_t>(static_cast<uint64_t>(ticks) ^
                                (static_cast<uint64_t>(ticks) >> 32));
}

bool LoadPicture(const std::string& path, TMyBitmap& picture, std::string& error) {
    AllowGamePictureSizes();
    QImageReader reader(QString::fromStdString(path));
    QImage image = reader.read();
    if (image.isNull()) {
        error = "cannot read the picture " + path + ": " + reader.errorString().toStdString();
        return false;
    }
    // Converting first gives LoadFromRaster a single known pixel format whatever the source file
    // held.
    image = image.convertToFormat(QImage::Format_RGB32);
    if (!picture.LoadFromRaster(image)) {
        error = "cannot convert the picture " + path;
        return false;
    }
    return true;
}

void FillColour(TMyBitmap& bitmap, uint32_t colour) {
    // Each pixel is four bytes: colour bits 16–23, then 8–15, then 0–7, then 255. The loop assumes
    // rows of 4 bytes per pixel.
    const uint8_t pixel[4] = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour), 255};
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        uint8_t* row = bitmap.ScanLine(y);
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            std::copy(pixel, pixel + 4, row + 4 * static_cast<ptrdiff_t>(x));
    }
}

} // namespace

int MakeCommand(const TArgs& args) {
    TCommandLine line;
    std::string error =
        SplitArgs(args,
                  {"-o", "--pieces", "--style", "--oddness", "--fun", "--seed", "--title",
                   "--creator", "--notes", "--version", "--templates", "--disabled"},
                  {}, line);
    if (error.empty() && !line.Values.count("--pieces"))
        error = "--pieces N is required";
    TMakeSettings settings;
    // The && chain stops at the first failing option, so error holds only that one message.
    if (error.empty() && IntOption(line, "--pieces", 1, 65535, settings.Pieces, error) &&
        IntOption(line, "--style", 1, 6, settings.Style, error) &&
        IntOption(line, "--oddness", 0, 10, settings.Oddness, error) &&
        IntOption(line, "--fun", 0, 10, settings.FunPieces, error) &&
        IntOption(line, "--version", 1, 5, settings.Version, error)) {
        // The clock seed is the default, replaced only by a valid --seed.
        settings.Seed = ClockSeed();
        if (line.Values.count("--seed")) {
            const auto seed = ParseSeed(line.Values["--seed"]);
            if (!seed)
                error = "--seed must be a 32-bit number, decimal or $hex";
            else
                settings.Seed = *seed;
        }
    }
    // Version 2 passes the 1..5 range check but is refused here.
    if (error.empty() && settings.Version == 2)
        error = "--version must be 5, 4, 3 or 1";
    if (!error.empty())
        return BadUsage(error);
    settings.Title = TextOption(line, "--title");
    settings.Creator = TextOption(line, "--creator");
    settings.Notes = WithCrLf(TextOption(line, "--notes"));
    const std::string out = line.Values["-o"];
    // A version other than 5 is refused when ChooseWriteVersion gives 5 for OUT with both 1 and 4
    // asked.
    if (settings.Version != 5 && ChooseWriteVersion(out, 1) == 5 && ChooseWriteVersion(out, 4) == 5)
        return BadUsage("--version other than 5 needs an OUT.jsm file");

    // --disabled on its own is refused because the loader ignores everything when the folder is
    // empty.
    if (line.Values.count("--disabled") && !line.Values.count("--templates"))
        return BadUsage("--disabled needs --templates");
    TTemplates templates;
    // operator[] inserts empty strings for absent keys, which LoadToolTemplates takes as no
    // templates.
    error = LoadToolTemplates(line.Values["--templates"], line.Values["--disabled"], templates);
    if (!error.empty())
        return Fail(error);

    TMyBitmap picture;
    if (!LoadPicture(line.File, picture, error))
        return Fail(error);
    // The settings can be checked only against the picture's real size, so this follows loading.
    error = CheckMakeSettings(settings, picture.Width(), picture.Height());
    if (!error.empty())
        return Fail(error);
    const TFileResult result = MakeJigsawFile(out, picture, settings, DaysNow(), templates.Items);
    if (!result.Ok())
        return Fail(result.Message + " " + result.Reason);
    return 0;
}

// Without --scatter, pieces are drawn at their home positions on a board-sized canvas. With it,
// the random generator is seeded and the canvas takes the size of the opened board area.
int RenderCommand(const TArgs& args) {
    TCommandLine line;
    std::string error = SplitArgs(
        args, {"-o", "--scatter", "--outlines", "--templates", "--disabled"}, {"--rotate"}, line);
    int outlines = OutlinesPaper;
    if (error.empty())
        IntOption(line, "--outlines", OutlinesNone, OutlinesWood, outlines, error);
    std::optional<int32_t> scatter;
    if (error.empty() && line.Values.count("--scatter")) {
        scatter = ParseSeed(line.Values["--scatter"]);
        if (!scatter)
            error = "--scatter must be a 32-bit number, decimal or $hex";
    }
    if (error.empty() && line.Flags.count("--rotate") && !scatter)
        error = "--rotate needs --scatter";
    if (!error.empty())
        return BadUsage(error);

    TJigsawHeader header;
    TBoardInfo info;
    TPieces pieces(header);
    TTemplates templates;
    error = LoadToolTemplates(line.Values["--templates"], line.Values["--disabled"], templates);
    if (!error.empty())
        return Fail(error);
    TJigsawOpen open(pieces, info, templates.Items);
    TOpenRequest request;
    request.Choices.NewGame = true;
    request.Outlines = outlines;
    request.Rotation = line.Flags.count("--rotate") > 0;
    if (scatter)
        Rng::SetSeed(static_cast<uint32_t>(*scatter));
    // The board area follows the file's scale, known only once it is read;
    // an empty one means twice the board picture.
    const TFileResult result = open.ReadJigsawFile(line.File, request);
    if (!result.Ok())
        return Fail(result.Message);

    TMyBitmap board;
    if (scatter) {
        board.SetSize(open.BoardArea().Width(), open.BoardArea().Height());
    } else {
        board.SetSize(header.BoardWidth, header.BoardHeight);
        // Moving every piece to its home draws the finished picture.
        for (TFormPiece& piece : pieces.Records()) {
            piece.Left = piece.HomeLeft;
            piece.Top = piece.HomeTop;
        }
    }
    // The canvas is filled with the board colour from the record before any piece is drawn over
    // it.
    FillColour(board, info.BoardColour);
    TPieceList list = pieces.AllPieces();
    // Sorting by chunk sets the order in which pieces are drawn, so later ones overlap earlier
    // ones.
    pieces.SortPieces(list, TSortOrder::ByChunk);
    open.Images().DrawPieces(list, board, board.BoundsRect());
    const std::string out = line.Values["-o"];
    if (!SavePngAtomically(board.ToImage(), out))
        return Fail("cannot write " + out);
    return 0;
}
