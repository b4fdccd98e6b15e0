#include "game/shell/GiftOpen.h"

#include "game/board/GiftWriter.h"
#include "game/making/GiftJigsaw.h"
#include "game/platform/Folders.h"

#include <filesystem>

TFileResult OpenGiftAsJigsaw(const std::string& giftPath, const std::string& folder,
                             TGiftOpen& opened) {
    std::string name = GiftFileName(giftPath);
    if (name.empty())
        name = "Gift";
    opened.JigsawPath = Folders::WithSeparator(folder) + name + ".jsm";
    return MakeJigsawFromGift(giftPath, opened.JigsawPath, opened.Gift);
}

std::string GiftJigsawsFolder() {
    const std::string folder = Folders::DataFolder() + "Gifts";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}
