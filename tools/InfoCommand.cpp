// jigtool info FILE: the header and board record of a jigsaw file as one
// JSON object, fields in file order, as the game reads them.
#include "tools/Commands.h"

#include "game/format/FileSource.h"
#include "game/format/JigsawReader.h"

#include <QString>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// The board colour setting's default, which old files without a board
// record show.
constexpr uint32_t DefaultBoardColour = 11180151;

std::string JsonText(const std::string& bytes) {
    // Invalid UTF-8 becomes U+FFFD.
    const std::string text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).toStdString();
    std::string out = "\"";
    for (const char c : text) {
        // Comparing the unsigned value keeps UTF-8 bytes at 0x80 and above out of the
        // control-character branch, where a signed char would make them negative and escape them
        // byte by byte.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escape[8];
            // Eight bytes hold the six-character escape and its terminator.
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Integers come out in plain decimal and floating values in their shortest round-trip form. NaN
// and infinity have no JSON spelling, so they print as null.
template <typename T> std::string JsonNumber(T value) {
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value))
            return "null";
    }
    char text[64];
    // The result's error code is not checked, so 64 bytes must fit the longest shortest form of
    // any type passed in.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// Builds one JSON object with members in call order. Keys are written without escaping and are not
// checked for duplicates, so they must be plain identifiers, as the FIELD macro gives.
class TJsonObject {
  public:
    template <typename T> void Add(const char* key, T value) {
        // Only std::string becomes JSON text. Every other type goes to JsonNumber, so it must be a
        // type std::to_chars accepts.
        if constexpr (std::is_same_v<T, std::string>)
            Put(key, JsonText(value));
        else
            Put(key, JsonNumber(value));
    }
    std::string Text() const { return "{" + FBody + "}"; }

  private:
    void Put(const char* key, const std::string& value) {
        // This puts a comma before every member except the first.
        if (!FBody.empty())
            FBody += ",";
        FBody += "\"" + std::string(key) + "\":" + value;
    }
    std::string FBody;
};

// Stringizing the member name makes the JSON key the field's own name. The macro expects a local
// named json.
#define FIELD(record, name) json.Add(#name, record.name)

// The order of these calls is the order of the keys in the output.
void AddHeader(TJsonObject& json, const TJigsawHeader& h) {
    FIELD(h, Version);
    FIELD(h, PictureOffset);
    FIELD(h, PiecesOffset);
    FIELD(h, ProgressOffset);
    FIELD(h, MaskOffset);
    FIELD(h, MaskSize);
    FIELD(h, WriterVersion);
    FIELD(h, SavedAt);
    FIELD(h, Title);
    FIELD(h, Creator);
    FIELD(h, Notes);
    FIELD(h, MysteryMark);
    FIELD(h, FunPieces);
    FIELD(h, ViewMark);
    FIELD(h, ViewLayout);
    FIELD(h, BoardAreaWidth);
    FIELD(h, BoardAreaHeight);
    FIELD(h, GhostCentreX);
    FIELD(h, GhostCentreY);
    FIELD(h, Style);
    FIELD(h, JpegMark);
    FIELD(h, JpegOffset);
    FIELD(h, RequestedPieces);
    FIELD(h, PieceCount);
    FIELD(h, Columns);
    FIELD(h, Rows);
    FIELD(h, ColourDepth);
    FIELD(h, Oddness);
    FIELD(h, Seed);
    FIELD(h, NextChunk);
    FIELD(h, PictureWidth);
    FIELD(h, PictureHeight);
    FIELD(h, BoardWidth);
    FIELD(h, BoardHeight);
    FIELD(h, CellWidth);
    FIELD(h, CellHeight);
    FIELD(h, MaskWidth);
    FIELD(h, MaskHeight);
    FIELD(h, Completed);
    FIELD(h, JoinedCount);
    FIELD(h, PlaySeconds);
    FIELD(h, CheatCount);
    FIELD(h, AutoSolved);
    FIELD(h, Scale);
    FIELD(h, Difficulty);
}

// These members share the object with the header's. None of these names appears among the
// header's, so every key is unique.
void AddBoardInfo(TJsonObject& json, const TBoardInfo& b) {
    FIELD(b, TraysOffset);
    FIELD(b, TrayOfPieceOffset);
    FIELD(b, TrayCount);
    FIELD(b, FirstTrayShown);
    FIELD(b, TimerOn);
    FIELD(b, CountDown);
    FIELD(b, TimeUp);
    FIELD(b, TimeLimit);
    FIELD(b, BoardColour);
    FIELD(b, TrayOrderCounter);
}

#undef FIELD

} // namespace

// Exit status is 2 for wrong usage, 1 for a read or layout error (message on stderr), and 0 with
// one JSON line on stdout.
int InfoCommand(const TArgs& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: jigtool info FILE\n");
        return 2;
    }
    const std::string& path = args[0];
    TFileSource file(path);
    TJigsawHeader header;
    TBoardInfo info;
    // CountDown gets a defined value before the read, so its printed value is never uninitialised
    // if the reader leaves it unset.
    info.CountDown = 0;
    // An unopened file is not read. Its open error becomes the result, so it is reported by the
    // same path as a read failure.
    TFileResult result = file.IsOpen() ? ReadJigsawRecords(file, header, info, DefaultBoardColour)
                                       : TFileResult::ReadFailure(path, file.OpenError());
    // The layout check runs only after a successful read, because it works from the header and
    // board record just filled in.
    if (result.Ok())
        result = CheckJigsawLayout(file, header, info);
    if (!result.Ok()) {
        std::fprintf(stderr, "%s\n", result.Message.c_str());
        return 1;
    }
    TJsonObject json;
    AddHeader(json, header);
    AddBoardInfo(json, info);
    std::printf("%s\n", json.Text().c_str());
    return 0;
}
