#include "game/shell/GiftOpen.h"

#include "game/board/GiftWriter.h"
#include "game/format/ByteWriter.h"
#include "game/format/FileSource.h"
#include "game/making/GiftJigsaw.h"
#include "game/platform/AtomicFile.h"
#include "game/platform/Folders.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

// Copies one block of the gift to path; empty when the block is empty or
// cannot be laid down (the jigsaw then plays without it).
std::string ExtractBlock(TByteSource& source, int32_t start, int32_t length,
                         const std::string& path) {
    if (length <= 0)
        return {};
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadGiftBlock(source, start, length, bytes, error) ||
        !WriteFileAtomically(path, bytes, error))
        return {};
    return path;
}

} // namespace

std::string SafeMusicExtension(const std::string& extension) {
    const bool safe = extension.size() >= 2 && extension.size() <= 4 && extension[0] == '.' &&
                      std::all_of(extension.begin() + 1, extension.end(),
                                  [](unsigned char c) { return std::isalnum(c); });
    return safe ? extension : std::string();
}

TFileResult OpenGiftAsJigsaw(const std::string& giftPath, const std::string& folder,
                             TGiftOpen& opened) {
    std::string name = GiftFileName(giftPath);
    if (name.empty())
        name = "Gift";
    const std::string stem = Folders::WithSeparator(folder) + name;
    opened.JigsawPath = stem + ".jsm";
    opened.SkinPath.clear();
    opened.MusicPath.clear();
    const TFileResult made = MakeJigsawFromGift(giftPath, opened.JigsawPath, opened.Gift);
    if (!made.Ok())
        return made;
    // The gift has been read whole and checked by now.
    TFileSource source(giftPath);
    const TGiftTrailer& t = opened.Gift.Trailer;
    opened.SkinPath = ExtractBlock(source, t.SkinStart, t.SkinLength, stem + ".skin.jpg");
    opened.MusicPath = ExtractBlock(source, t.MusicStart, t.MusicLength,
                                    stem + ".music" + SafeMusicExtension(t.MusicExtension));
    // The trailer stays beside the jigsaw: a game resumed later, without the
    // gift file, is still played with the giver's looks and ending.
    std::vector<uint8_t> trailer;
    TByteWriter out(trailer);
    EncodeGiftTrailer(t, out);
    std::string ignored;
    (void)WriteFileAtomically(stem + ".gift", trailer, ignored);
    return made;
}

bool GiftOfJigsaw(const std::string& jigsawPath, TGiftOpen& opened) {
    const std::filesystem::path jigsaw(jigsawPath);
    if (jigsaw.extension() != ".jsm")
        return false;
    const std::string stem = (jigsaw.parent_path() / jigsaw.stem()).string();
    // The kept file is a trailer and nothing else.
    TFileSource source(stem + ".gift");
    TGiftTrailer t;
    std::string error;
    if (!source.IsOpen() || source.Size() != uint64_t(TGiftTrailer::Size) ||
        !ReadGiftTrailer(source, 0, t, error))
        return false;
    opened = {};
    opened.Gift.Trailer = std::move(t);
    opened.JigsawPath = jigsawPath;
    const auto existing = [](const std::string& path) {
        std::error_code ignored;
        return std::filesystem::is_regular_file(path, ignored) ? path : std::string();
    };
    opened.SkinPath = existing(stem + ".skin.jpg");
    const std::string extension = SafeMusicExtension(opened.Gift.Trailer.MusicExtension);
    opened.MusicPath = extension.empty() ? std::string() : existing(stem + ".music" + extension);
    return true;
}

std::string GiftJigsawsFolder() {
    const std::string folder = Folders::WithSeparator(Folders::JigsawsFolder()) + "Gifts";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}
