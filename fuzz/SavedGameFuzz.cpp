// Feeds arbitrary bytes to the game's open-for-play path: the records are
// checked as for play, the play-state blocks put back into pieces and trays,
// the outlines cut and the piece images drawn, once as a saved game and once
// as a new game. Inputs whose board or picture are large are left after the
// checks, so that a run stays inside the fuzzer's memory limit; the checks
// themselves see every input. Any crash, hang or sanitizer report is a bug.
#include "game/base/MyBitmap.h"
#include "game/board/JigsawOpen.h"
#include "game/board/Pieces.h"
#include "game/format/ByteSource.h"
#include "game/format/JigsawReader.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A board of 512 x 512 pixels: its cut's work areas stay within tens of
// megabytes whatever its grid.
constexpr int64_t MaxBoardPixels = int64_t(1) << 18;
constexpr int64_t MaxPictureSize = int64_t(1) << 20;

const std::string& InputPath() {
    static const std::string path = "/tmp/tesserama-fuzz-" + std::to_string(::getpid()) + ".jss";
    return path;
}

// The play checks, and whether the file is small enough to cut here.
bool CheckedAndSmall(const uint8_t* data, size_t size) {
    TMemorySource source(data, size, "fuzz.jss");
    TJigsawHeader header;
    TBoardInfo info;
    TPlayChoices choices;
    choices.NewGame = false;
    if (!ReadJigsawRecords(source, header, info, 0).Ok() ||
        !CheckJigsawLayout(source, header, info).Ok() ||
        !CheckPlayable(source.Name(), header, choices).Ok())
        return false;
    if (int64_t(header.BoardWidth) * header.BoardHeight > MaxBoardPixels)
        return false;
    TMyBitmap picture;
    return ReadJigsawPicture(source, header, false, picture, MaxPictureSize).Ok();
}

void Open(bool newGame) {
    TJigsawHeader header;
    TBoardInfo info;
    TPieces pieces(header);
    const TPieceTemplates templates;
    TJigsawOpen open(pieces, info, templates);
    TOpenRequest request;
    request.Choices.NewGame = newGame;
    request.BoardArea = Rect(0, 0, 1024, 768);
    (void)open.ReadJigsawFile(InputPath(), request);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!CheckedAndSmall(data, size))
        return 0;
    {
        std::ofstream out(InputPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out)
            return 0;
    }
    Open(false);
    Open(true);
    return 0;
}
