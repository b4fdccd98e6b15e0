// jigtool thumbnail FILE OUT.png SIZE: the picture a file manager shows for
// a jigsaw or saved game (the desktop's thumbnailer entry runs this).
#include "tools/Commands.h"

#include "game/format/FileThumbnail.h"

#include <QImage>
#include <charconv>

namespace {

// The desktop asks for 128 to 1024; anything sane is allowed.
constexpr int MaxSize = 4096;
// Light compression: the file manager waits for every thumbnail it shows,
// and a small picture stays small anyway.
constexpr int PngQuality = 80;

} // namespace

int ThumbnailCommand(const TArgs& args) {
    if (args.size() != 3)
        return BadUsage("usage: jigtool thumbnail FILE OUT.png SIZE");
    int size = 0;
    const std::string& text = args[2];
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (text.empty() || error != std::errc() || stop != text.data() + text.size() || size < 1 ||
        size > MaxSize)
        return BadUsage("thumbnail: SIZE must be 1.." + std::to_string(MaxSize));
    TMyBitmap thumbnail;
    TFileThumbnail shown;
    const TFileResult made = MakeFileThumbnail(args[0], size, thumbnail, shown);
    if (!made.Ok())
        return Fail(made.Message.empty() ? "File " + args[0] + " could not be found."
                                         : made.Message);
    if (!SavePngAtomically(thumbnail.ToImage().convertToFormat(QImage::Format_RGB32), args[1],
                           PngQuality))
        return Fail("File " + args[1] + " could not be written.");
    return 0;
}
