#pragma once

// Pack folders for the installer tests: small JPEG pictures under the
// ".jsm" names a list gives, hand-written lists, and a view that records
// what the installers show.

#include "game/base/MyBitmap.h"
#include "game/format/JpegStream.h"
#include "game/install/InstallView.h"
#include "tests/support/JigsawSamples.h"

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace PackFixture {

// A JPEG picture of width x height with a pattern; its bytes.
inline std::vector<uint8_t> MakeJpeg(int width, int height) {
    TMyBitmap picture;
    Samples::FillPicture(picture, width, height);
    std::vector<uint8_t> jpeg;
    std::string error;
    EXPECT_TRUE(EncodeJpegStream(picture, 90, jpeg, error)) << error;
    return jpeg;
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Writes a picture for each name ("\" between folders) under folder.
inline void AddPictures(const std::string& folder, const std::vector<std::string>& names,
                        int width = 64, int height = 48) {
    const std::vector<uint8_t> jpeg = MakeJpeg(width, height);
    for (std::string name : names) {
        for (char& c : name)
            if (c == '\\')
                c = '/';
        const std::string path = folder + name + ".jsm";
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        Samples::WriteFile(path, jpeg);
    }
}

// A record as the list tool writes it, with CR LF line ends.
inline std::string Record(const std::string& name, const std::string& parameters,
                          const std::string& description = "A picture.") {
    return name + "\r\n" + parameters + "\r\n" + description + "#\r\n";
}

// Lists that end their records, mark their text or end their lines in
// different ways; each holds the pictures Owl and Fox, in that order, and
// must install both with Owl's title and description as given.
struct TListVariant {
    const char* Label;
    std::string Text;
    std::string OwlTitle;
    std::string OwlNotes;
};

inline std::vector<TListVariant> ListVariants() {
    const std::string fox = "Fox\r\n16 3 2 1 Fox\r\nA fox.\r\n#\r\n";
    return {
        {"hash alone on its line", "Owl\r\n16 3 1 1 Owl\r\nAn owl.\r\n#\r\n" + fox, "Owl",
         "An owl.\r\n"},
        {"hash ending the description", "Owl\r\n16 3 1 1 Owl\r\nAn owl.#\r\n" + fox, "Owl",
         "An owl."},
        {"hash with blanks around it", "Owl\r\n16 3 1 1 Owl\r\nAn owl.\r\n  # \t\r\n" + fox, "Owl",
         "An owl.\r\n"},
        {"hash in the title", "Owl\r\n16 3 1 1 Owl #1\r\nAn owl.\r\n#\r\n" + fox, "Owl #1",
         "An owl.\r\n"},
        {"hash inside the description",
         "Owl\r\n16 3 1 1 Owl\r\nOwl #1 of 2, # and more\r\nof it\r\n#\r\n" + fox, "Owl",
         "Owl #1 of 2, # and more\r\nof it\r\n"},
        {"byte-order mark", "\xEF\xBB\xBFOwl\r\n16 3 1 1 Owl\r\nAn owl.\r\n#\r\n" + fox, "Owl",
         "An owl.\r\n"},
        {"LF line ends",
         "SetTitle=LF\nOwl\n16 3 1 1 Owl\nAn\nowl.\n#\nFox\n16 3 2 1 Fox\nA fox.\n#", "Owl",
         "An\r\nowl.\r\n"},
        {"CR line ends",
         "SetTitle=CR\rOwl\r16 3 1 1 Owl\rAn\rowl.\r#\rFox\r16 3 2 1 Fox\rA fox.\r#\r", "Owl",
         "An\r\nowl.\r\n"},
        {"mixed line ends", "\xEF\xBB\xBFOwl\r16 3 1 1 Owl\nAn\r\nowl.\r#\n" + fox, "Owl",
         "An\r\nowl.\r\n"},
    };
}

inline std::string ReadWhole(const std::string& path) {
    const std::vector<uint8_t> bytes = Samples::ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

inline bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// Every regular file under folder, relative, sorted.
inline std::vector<std::string> FilesUnder(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file())
            files.push_back(std::filesystem::relative(it->path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

// Records messages and progress; cancels when asked to before a jigsaw.
class TRecordingView : public TInstallView {
  public:
    struct TMessage {
        TMsgKind Kind;
        std::string Text;
    };

    void ShowMessage(TMsgKind kind, const std::string& text) override {
        Messages.push_back({kind, text});
    }
    void ShowPicture(const TMyBitmap* picture) override {
        if (picture)
            ++PicturesShown;
    }
    void ShowProgress(const std::string& status, int percent, const std::string& count) override {
        Statuses.push_back(status);
        Percents.push_back(percent);
        Counts.push_back(count);
        if (OnProgress)
            OnProgress(int(Counts.size()));
    }
    void ProcessMessages() override {}
    void WaitUntil(int64_t deadlineMs, bool handleMessages) override {
        Waits.push_back(handleMessages);
        const int64_t left = deadlineMs - InstallClockMs();
        if (left > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(left));
    }
    bool CancelRequested() override {
        return CancelAfter >= 0 && int(Counts.size()) >= CancelAfter;
    }
    bool DontPause() override { return NoPause; }
    void SetDontPause(bool on) override { NoPause = on; }
    void FolderCreated() override { ++FoldersCreated; }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const TMessage& m : Messages)
            texts.push_back(m.Text);
        return texts;
    }

    std::vector<TMessage> Messages;
    std::vector<std::string> Statuses, Counts;
    std::vector<int> Percents;
    std::vector<bool> Waits;
    std::function<void(int shown)> OnProgress;
    int PicturesShown = 0;
    int FoldersCreated = 0;
    int CancelAfter = -1; // jigsaws shown before Cancel is pressed
    bool NoPause = true;
};

} // namespace PackFixture
