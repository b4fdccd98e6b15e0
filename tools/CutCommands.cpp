// jigtool grid, counts and preview: the cut as the game makes it.
#include "tools/Commands.h"

#include "game/base/Random.h"
#include "game/format/JigsawHeader.h"
#include "game/format/JigsawReader.h"
#include "game/pieces/Cutter.h"
#include "game/pieces/Templates.h"
#include "game/platform/AtomicFile.h"

#include <QImage>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace {

// from_chars must consume the whole text, which rejects "12x", a leading '+' or spaces, and
// anything outside int64 range. The value must then also lie in [least, most], so "-5" passes only
// when least allows it.
std::optional<int64_t> ParseInteger(const std::string& text, int64_t least, int64_t most) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < least || value > most)
        return std::nullopt;
    return value;
}

// Writes a binary PGM: the header "P5\nW H\n255\n" (for example "P5\n300 200\n255\n") followed by
// the preview map's bytes. The error text is dropped; the caller reports only the path.
bool WritePgm(const std::string& path, const TCutter& cutter) {
    const std::string head = "P5\n" + std::to_string(cutter.PreviewWidth()) + " " +
                             std::to_string(cutter.PreviewHeight()) + "\n255\n";
    std::vector<uint8_t> bytes(head.begin(), head.end());
    bytes.insert(bytes.end(), cutter.PreviewMap().begin(), cutter.PreviewMap().end());
    std::string error;
    return WriteFileAtomically(path, bytes, error);
}

// A size that QImage cannot allocate yields a null image, which is reported as failure. The lines
// are drawn straight into the RGB32 bits using the row stride.
bool WritePng(const std::string& path, const TCutter& cutter) {
    QImage image(cutter.PreviewWidth(), cutter.PreviewHeight(), QImage::Format_RGB32);
    if (image.isNull())
        return false;
    image.fill(QColor(128, 128, 128)); // neutral: both line colours stand out
    DrawPreviewLines(cutter.PreviewMap().data(), image.width(), image.height(), image.bits(),
                     static_cast<int>(image.bytesPerLine()));
    return SavePngAtomically(image, path);
}

// Holds the arguments as raw text; HeaderFromOptions and ApplyFunOption parse them later.
struct TPreviewOptions {
    std::string File;
    std::string PgmPath;
    std::string PngPath;
    std::string TemplatesDir, DisabledFile;
    std::string Fun;                           // the fun-piece setting, as given
    std::map<std::string, std::string> Values; // --width and the like, as given
};

// Splits the arguments; returns an error text, empty when they are well formed.
std::string ReadPreviewOptions(const TArgs& args, TPreviewOptions& options) {
    // Each of these eight options may appear only once.
    static const char* const valued[] = {"--width", "--height",  "--columns", "--rows",
                                         "--style", "--oddness", "--seed",    "--version"};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Checked before ++i below, so reading the value never runs past the end.
        const bool hasValue = i + 1 < args.size();
        // A repeat of one of these five options replaces the earlier value, unlike the valued
        // options below.
        if (arg == "-o" || arg == "--png" || arg == "--templates" || arg == "--disabled" ||
            arg == "--fun") {
            if (!hasValue)
                return arg + " needs a value";
            const std::string& value = args[++i];
            if (arg == "-o")
                options.PgmPath = value;
            else if (arg == "--png")
                options.PngPath = value;
            else if (arg == "--templates")
                options.TemplatesDir = value;
            else if (arg == "--disabled")
                options.DisabledFile = value;
            else
                options.Fun = value;
            continue;
        }
        bool known = false;
        for (const char* name : valued)
            known = known || arg == name;
        if (known) {
            if (!hasValue)
                return arg + " needs a value";
            if (options.Values.count(arg))
                return arg + " given twice";
            options.Values[arg] = args[++i];
            continue;
        }
        // A lone "-" is too short to count as an option, so it is taken as the file name.
        if (arg.size() > 1 && arg[0] == '-')
            return "unknown option " + arg;
        if (!options.File.empty())
            return "more than one jigsaw file given";
        options.File = arg;
    }
    // -o is required even when --png is given.
    if (options.PgmPath.empty())
        return "preview needs -o OUT.pgm";
    if (!options.DisabledFile.empty() && options.TemplatesDir.empty())
        return "--disabled needs --templates";
    return {};
}

// The header fields of an explicit cut; an error text when a value is missing
// or out of range.
std::string HeaderFromOptions(const TPreviewOptions& options, TJigsawHeader& header) {
    struct TField {
        const char* Name;
        int64_t Least, Most;
        bool Required;
    };
    // --seed is left out of this table because it also accepts hex; --version is optional and
    // defaults to 5.
    static const TField fields[] = {
        {"--width", 1, 65535, true}, {"--height", 1, 65535, true}, {"--columns", 1, 65535, true},
        {"--rows", 1, 65535, true},  {"--style", 1, 6, true},      {"--oddness", 0, 10, true},
        {"--version", 1, 6, false},
    };
    std::map<std::string, int64_t> value;
    for (const TField& field : fields) {
        const auto found = options.Values.find(field.Name);
        if (found == options.Values.end()) {
            if (field.Required)
                return std::string(field.Name) + " is missing";
            continue;
        }
        const auto parsed = ParseInteger(found->second, field.Least, field.Most);
        if (!parsed)
            return std::string(field.Name) + " must be a whole number in " +
                   std::to_string(field.Least) + ".." + std::to_string(field.Most);
        value[field.Name] = *parsed;
    }
    const auto seedText = options.Values.find("--seed");
    if (seedText == options.Values.end())
        return "--seed is missing";
    const auto seed = ParseSeed(seedText->second);
    if (!seed)
        return "--seed must be a signed 32-bit number, decimal or hexadecimal after \"$\"";
    // The product is computed in int64, so 65535 * 65535 cannot overflow. For example, 300 columns
    // by 300 rows gives 90000, which is rejected.
    if (value["--columns"] * value["--rows"] > 65535)
        return "a jigsaw has at most 65535 pieces";

    // The range checks keep each value within uint16_t, and the picture and the board get the same
    // size.
    header.PictureWidth = header.BoardWidth = static_cast<uint16_t>(value["--width"]);
    header.PictureHeight = header.BoardHeight = static_cast<uint16_t>(value["--height"]);
    header.Columns = static_cast<uint16_t>(value["--columns"]);
    header.Rows = static_cast<uint16_t>(value["--rows"]);
    header.PieceCount = static_cast<uint16_t>(header.Columns * header.Rows);
    header.RequestedPieces = header.PieceCount;
    header.Style = static_cast<int32_t>(value["--style"]);
    header.Oddness = static_cast<uint16_t>(value["--oddness"]);
    header.Seed = *seed;
    // A default of 5 makes PreviewCommand use the newer cut walk.
    header.Version = static_cast<int16_t>(value.count("--version") ? value["--version"] : 5);
    // The fun pieces stay 0 unless --fun then overrides them.
    header.FunPieces = 0;
    header.Scale = 100;
    return {};
}

// --fun, given with a file or a cut: the share of fun pieces, 0..10.
std::string ApplyFunOption(const TPreviewOptions& options, TJigsawHeader& header) {
    // Without --fun, the header keeps its value: the stored one for a file, or 0 for an explicit
    // cut.
    if (options.Fun.empty())
        return {};
    const auto fun = ParseInteger(options.Fun, 0, 10);
    if (!fun)
        return "--fun must be a whole number in 0..10";
    header.FunPieces = static_cast<int16_t>(*fun);
    return {};
}

// The cut stored in a jigsaw file: its board size, grid, style, oddness, seed,
// version, fun pieces and the templates its cut keeps.
std::string HeaderFromFile(const std::string& path, TJigsawHeader& header) {
    // The reader's own message is preferred; otherwise one is built from the reason.
    const TFileResult result = ReadJigsawHeader(path, header);
    if (result.Ok())
        return {};
    if (!result.Message.empty())
        return result.Message;
    return "File " + path + " could not be read. " + result.Reason;
}

} // namespace

// A signed 32-bit seed: decimal (possibly negative) or hexadecimal after "$".
std::optional<int32_t> ParseSeed(const std::string& text) {
    // The hex digits are read as uint32_t, so a sign, a "0x" prefix, a bare "$" or more than eight
    // significant digits are all rejected. The value is then converted to int32_t, so "$FFFFFFFF"
    // gives -1.
    if (!text.empty() && text[0] == '$') {
        uint32_t value = 0;
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data() + 1, end, value, 16);
        if (text.size() == 1 || error != std::errc() || stop != end)
            return std::nullopt;
        return static_cast<int32_t>(value);
    }
    // In decimal form, "-2147483648" and "2147483647" are the limits.
    const auto value = ParseInteger(text, INT32_MIN, INT32_MAX);
    if (!value)
        return std::nullopt;
    return static_cast<int32_t>(*value);
}

// Prints the chosen columns, rows and piece count on one line. REQUEST may be 0.
int GridCommand(const TArgs& args) {
    if (args.size() != 3)
        return BadUsage("usage: jigtool grid REQUEST WIDTH HEIGHT");
    const auto request = ParseInteger(args[0], 0, 65535);
    const auto width = ParseInteger(args[1], 1, 65535);
    const auto height = ParseInteger(args[2], 1, 65535);
    if (!request || !width || !height)
        return BadUsage("grid: REQUEST must be 0..65535, WIDTH and HEIGHT 1..65535");
    TJigsawHeader header;
    TCutter::ChooseGrid(header, int(*request), int(*width), int(*height));
    std::printf("%d %d %d\n", header.Columns, header.Rows, header.PieceCount);
    return 0;
}

int CountsCommand(const TArgs& args) {
    if (args.size() != 2)
        return BadUsage("usage: jigtool counts WIDTH HEIGHT");
    const auto width = ParseInteger(args[0], 1, 65535);
    const auto height = ParseInteger(args[1], 1, 65535);
    if (!width || !height)
        return BadUsage("counts: WIDTH and HEIGHT must be 1..65535");
    // The counts are printed space-separated on a single line; an empty list prints an empty line.
    const std::vector<int> counts = TCutter::AchievableCounts(int(*width), int(*height));
    std::string line;
    for (const int count : counts)
        line += (line.empty() ? "" : " ") + std::to_string(count);
    std::printf("%s\n", line.c_str());
    return 0;
}

// The cut comes either from a jigsaw file or from explicit settings, never both. --fun,
// --templates and --disabled are kept apart from Values, so they may be combined with a file.
// Argument errors exit through BadUsage, and read, cut or write failures through Fail.
int PreviewCommand(const TArgs& args) {
    TPreviewOptions options;
    std::string error = ReadPreviewOptions(args, options);
    if (!error.empty())
        return BadUsage("preview: " + error);
    TJigsawHeader header;
    if (!options.File.empty()) {
        if (!options.Values.empty())
            return BadUsage("preview: give either a jigsaw file or the cut's settings, not both");
        error = HeaderFromFile(options.File, header);
        if (!error.empty())
            return Fail("preview: " + error);
    } else {
        error = HeaderFromOptions(options, header);
        if (!error.empty())
            return BadUsage("preview: " + error);
    }

    error = ApplyFunOption(options, header);
    if (!error.empty())
        return BadUsage("preview: " + error);
    TTemplates templates;
    error = LoadToolTemplates(options.TemplatesDir, options.DisabledFile, templates);
    if (!error.empty())
        return Fail("preview: " + error);
    TCutter cutter(header, templates.Items);
    // The cut draws from the global generator, so it is seeded from the header to make it
    // repeatable. The previous seed is restored before the result is checked, so even a failed cut
    // leaves the generator state as it was.
    const uint32_t previousSeed = Rng::Seed();
    Rng::SetSeed(static_cast<uint32_t>(header.Seed));
    // Files of versions 1 to 4 are cut by their own walk.
    const bool built = cutter.BuildPreviewMap(header.Style, header.Version < 5);
    Rng::SetSeed(previousSeed);
    if (!built)
        return Fail("preview: " + cutter.Error());
    // The PGM is always written first, so a failed PNG write still leaves the PGM in place.
    if (!WritePgm(options.PgmPath, cutter))
        return Fail("preview: could not write " + options.PgmPath);
    if (!options.PngPath.empty() && !WritePng(options.PngPath, cutter))
        return Fail("preview: could not write " + options.PngPath);
    return 0;
}
