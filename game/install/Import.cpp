#include "game/install/Import.h"

#include "game/format/JigsawHeader.h"
#include "game/platform/AtomicFile.h"
#include "game/platform/CodePage.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace Import {

namespace {

// The older game's pack catalogue: a lower-case stem (or stem, "_" and
// volume) and the pack's title. Titles used with a volume end with a blank.
// Rows are tried in order, so a stem-and-volume row stands before its stem.
struct TPackRow {
    const char* Key;
    const char* Title;
};
constexpr std::array<TPackRow, 27> PackTable{{
    {"animals_1", "Animals Starter Pack"},
    {"flowers_10", "Flowers Special Edition"},
    {"animals", "Animals Volume "},
    {"birds", "Birds Volume "},
    {"flowers", "Flowers Volume "},
    {"gardens", "Gardens Volume "},
    {"landscapes", "Landscapes Volume "},
    {"seascapes", "Seascapes Volume "},
    {"cities", "Cities Volume "},
    {"castles", "Castles Volume "},
    {"art", "Fine Art Volume "},
    {"cats", "Cats Volume "},
    {"dogs", "Dogs Volume "},
    {"horses", "Horses Volume "},
    {"trains", "Trains Volume "},
    {"cars", "Classic Cars Volume "},
    {"aircraft", "Aircraft Volume "},
    {"space", "Space Volume "},
    {"food", "Food Volume "},
    {"kids", "Kids Volume "},
    {"world", "Around the World Volume "},
    {"nature", "Nature Volume "},
    {"mystery", "Mystery Jigsaws "},
    {"sampler", "Sampler Pack"},
    {"cards", "Greeting Cards"},
    {"xmas", "Christmas Jigsaws "},
    {"thanks", "Thank You Jigsaws "},
}};

// Header offsets of the texts the older game wrote in its code page.
constexpr size_t TitleOffset = 46;
constexpr size_t CreatorOffset = 111;
constexpr size_t NotesOffset = 176;
constexpr size_t ShortRoom = 64;
constexpr size_t NotesRoom = 1024;

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsVolumeLetter(char c) {
    return c >= 'a' && c <= 'e';
}

// The text after the first "_", or the whole name.
std::string CodeOf(const std::string& lower) {
    const size_t mark = lower.find('_');
    return mark == std::string::npos ? lower : lower.substr(mark + 1);
}

// A name that could lead out of the jigsaws folder or name no folder.
bool IsUnsafeFolderName(const std::string& name) {
    return name.empty() || name == "." || name == ".." ||
           name.find_first_of("/\\") != std::string::npos;
}

std::string ToUtf8(const std::string& text) {
    const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    // Invalid sequences come back as replacement characters, so only valid
    // UTF-8 survives the round trip unchanged.
    if (QString::fromUtf8(bytes).toUtf8() == bytes)
        return text;
    return CodePage::Cp1252ToUtf8(text);
}

// A string[64] field: length byte, then the characters.
void ConvertShortText(std::vector<uint8_t>& data, size_t offset) {
    const size_t length = std::min<size_t>(data[offset], ShortRoom);
    const auto* first = reinterpret_cast<const char*>(data.data() + offset + 1);
    const std::string text = CodePage::CutUtf8(ToUtf8(std::string(first, length)), ShortRoom);
    data[offset] = static_cast<uint8_t>(text.size());
    std::fill_n(data.begin() + static_cast<std::ptrdiff_t>(offset + 1), ShortRoom, 0);
    std::copy(text.begin(), text.end(), data.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

// The zero-ended char[1024] field; the older game may have filled all of it.
void ConvertZeroText(std::vector<uint8_t>& data, size_t offset) {
    const auto* first = reinterpret_cast<const char*>(data.data() + offset);
    const size_t length = strnlen(first, NotesRoom);
    const std::string text = CodePage::CutUtf8(ToUtf8(std::string(first, length)), NotesRoom - 1);
    std::fill_n(data.begin() + static_cast<std::ptrdiff_t>(offset), NotesRoom, 0);
    std::copy(text.begin(), text.end(), data.begin() + static_cast<std::ptrdiff_t>(offset));
}

bool ReadWhole(const std::string& path, std::vector<uint8_t>& data, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.bad())
            return true;
    }
    error = std::strerror(errno);
    return false;
}

bool SameContents(const std::string& path, const std::vector<uint8_t>& data) {
    std::error_code ec;
    if (fs::file_size(path, ec) != data.size() || ec)
        return false;
    std::vector<uint8_t> there;
    std::string ignored;
    return ReadWhole(path, there, ignored) && there == data;
}

// A saved game lying beside a jigsaw: same name, ".jss" in either case.
std::string SavedGameOf(const fs::path& jigsaw) {
    for (const char* extension : {".jss", ".JSS", ".Jss"}) {
        fs::path saved = jigsaw;
        saved.replace_extension(extension);
        std::error_code ec;
        if (fs::is_regular_file(saved, ec))
            return saved.string();
    }
    return {};
}

enum class TCopyStatus { Written, Identical, Failed };

} // namespace

// Copies written under temporary names and not yet in place. One sync of the
// file system for a whole batch makes their data durable at a fraction of the
// cost of a sync per file; only then do they take their names, so a crash
// never leaves a half-written jigsaw under a jigsaw's name.
class TBatch {
  public:
    struct TItem {
        size_t PlanIndex = 0;
        fs::path Temp;
        fs::path Target;
        bool SavedGame = false;
    };

    // The temporary file of a target still waiting, if any.
    const fs::path* Pending(const fs::path& target) const {
        for (const TItem& item : FItems)
            if (item.Target == target)
                return &item.Temp;
        return nullptr;
    }

    bool Write(size_t planIndex, const fs::path& target, const std::vector<uint8_t>& data,
               bool savedGame, std::string& error) {
        const fs::path temp =
            target.parent_path() / (std::string(TemporaryFilePrefix) + "import-" +
                                    std::to_string(::getpid()) + "-" + std::to_string(FCounter++));
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            error = std::strerror(errno);
            return false;
        }
        size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error = std::strerror(n < 0 ? errno : ENOSPC);
                ::close(fd);
                ::unlink(temp.c_str());
                return false;
            }
            done += static_cast<size_t>(n);
        }
        if (::close(fd) != 0) {
            error = std::strerror(errno);
            ::unlink(temp.c_str());
            return false;
        }
        FItems.push_back({planIndex, temp, target, savedGame});
        return true;
    }

    size_t Size() const { return FItems.size(); }
    std::vector<TItem> Take() { return std::exchange(FItems, {}); }

  private:
    std::vector<TItem> FItems;
    int FCounter = 0;
};

namespace {

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Taken by a file on disk or by a copy waiting in the batch.
bool Taken(const fs::path& path, const TBatch& batch) {
    return Exists(path) || batch.Pending(path) != nullptr;
}

bool SameAs(const fs::path& path, const TBatch& batch, const std::vector<uint8_t>& data) {
    const fs::path* temp = batch.Pending(path);
    return SameContents((temp ? *temp : path).string(), data);
}

// The target name actually used: the planned one, or "name (2)" and up when
// another file is there already, so nothing is overwritten. A jigsaw already
// there with the same contents is not written again.
TCopyStatus ChooseTarget(fs::path& target, const std::vector<uint8_t>& data, bool withSavedGame,
                         const TBatch& batch) {
    const fs::path folder = target.parent_path();
    const std::string stem = target.stem().string();
    const std::string extension = target.extension().string();
    for (int n = 1;; ++n) {
        fs::path candidate = folder / (n == 1 ? stem + extension
                                              : stem + " (" + std::to_string(n) + ")" + extension);
        if (!Taken(candidate, batch)) {
            fs::path saved = candidate;
            saved.replace_extension(".jss");
            // A saved game of another jigsaw must not be taken over either.
            if (withSavedGame && Taken(saved, batch))
                continue;
            target = candidate;
            return TCopyStatus::Written;
        }
        if (SameAs(candidate, batch, data)) {
            target = candidate;
            return TCopyStatus::Identical;
        }
    }
}

bool ReadConverted(const std::string& source, std::vector<uint8_t>& data, std::string& error) {
    return ReadWhole(source, data, error) && ConvertHeaderTexts(data, error);
}

// Puts a synced temporary file in place without replacing anything there.
bool PutInPlace(const fs::path& temp, const fs::path& target, std::string& error) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // File systems without the no-replace rename: a hard link never replaces.
    if ((errno == EINVAL || errno == ENOSYS) && ::link(temp.c_str(), target.c_str()) == 0) {
        ::unlink(temp.c_str());
        return true;
    }
    error = std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
}

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool IsJigsawName(const fs::path& path) {
    return Lower(path.extension().string()) == ".jsm";
}

// Without a trailing separator, so that folders compare equal however they
// were written.
fs::path Canonical(const fs::path& path) {
    std::error_code ec;
    fs::path result = fs::weakly_canonical(path, ec);
    if (ec)
        result = path.lexically_normal();
    std::string text = result.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// Depth first; folder links are left alone, and so is our own jigsaws folder.
void Walk(const fs::path& folder, const fs::path& root, const fs::path& own, TPlan& plan) {
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        std::error_code typeError;
        if (entry.is_symlink(typeError)) {
            // A link to a jigsaw file is copied like the file; one to a
            // folder could lead anywhere, even round in a circle.
            if (entry.is_directory(typeError))
                continue;
        } else if (entry.is_directory(typeError)) {
            if (Canonical(entry.path()) != own)
                Walk(entry.path(), root, own, plan);
            continue;
        }
        if (!entry.is_regular_file(typeError) || !IsJigsawName(entry.path()))
            continue;
        const std::string last = folder == root ? std::string() : folder.filename().string();
        plan.push_back({entry.path().string(), TargetOf(last, entry.path().filename().string())});
    }
}

bool IsWithin(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p)
        if (p == path.end() || *p != *f)
            return false;
    return true;
}

} // namespace

std::string PlanLine(const TPlanItem& item) {
    return item.Source + " --> " + item.Target;
}

std::vector<std::string> WinePrefixes() {
    std::vector<std::string> prefixes;
    if (const char* home = std::getenv("HOME"); home && *home)
        prefixes.push_back(std::string(home) + "/.wine");
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) {
        if (prefixes.empty() || Canonical(prefix) != Canonical(prefixes.front()))
            prefixes.push_back(prefix);
    }
    return prefixes;
}

std::string FindOlderGame(const std::vector<std::string>& prefixes) {
    for (const std::string& prefix : prefixes) {
        for (const char* programFiles : {"Program Files", "Program Files (x86)"}) {
            const fs::path folder = fs::path(prefix) / "drive_c" / programFiles / "Jigsaws";
            std::error_code ec;
            if (fs::is_regular_file(folder / OlderGameMarker, ec))
                return folder.string() + "/";
        }
    }
    return {};
}

bool IsPackFolder(const std::string& lastFolder) {
    const std::string lower = Lower(lastFolder);
    for (const char* prefix : {"cards ", "xmas_", "thanks_"})
        if (lower.starts_with(prefix))
            return true;
    const std::string code = CodeOf(lower);
    if (code.size() == 2)
        return IsDigit(code[0]) && IsVolumeLetter(code[1]);
    if (code.size() == 3)
        return IsDigit(code[0]) && IsDigit(code[1]) && IsVolumeLetter(code[2]);
    return false;
}

std::string TargetOf(const std::string& lastFolder, const std::string& fileName) {
    const std::string joined = lastFolder.empty() ? fileName : lastFolder + "_" + fileName;
    const std::string imported = std::string(ImportedFolder) + "/" + joined;
    if (!IsPackFolder(lastFolder))
        return imported;
    const std::string lower = Lower(lastFolder);
    std::string volume;
    std::string stem;
    if (const size_t mark = lower.find('_'); mark != std::string::npos) {
        volume = CodeOf(lower);
        if (volume.starts_with('0'))
            volume.erase(0, 1);
        if (!volume.empty() && IsVolumeLetter(volume.back()))
            volume.pop_back();
        stem = lower.substr(0, mark);
    } else {
        stem = lower.substr(0, lower.find(' '));
    }
    std::string title = stem;
    for (const TPackRow& row : PackTable) {
        if (row.Key == stem) {
            title = row.Title;
            break;
        }
        if (!volume.empty() && row.Key == stem + "_" + volume) {
            title = row.Title;
            volume.clear();
            break;
        }
    }
    std::string folder = title + volume;
    // A title meant for a volume, used without one, would end in a blank.
    while (!folder.empty() && folder.back() == ' ')
        folder.pop_back();
    if (IsUnsafeFolderName(folder))
        return imported;
    return folder + "/" + lastFolder + "_" + fileName;
}

std::string PrepareFolders(const std::string& jigsawsFolder) {
    const fs::path jigsaws(jigsawsFolder);
    for (const fs::path& folder : {jigsaws, jigsaws / ImportedFolder}) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (!fs::is_directory(folder, ec))
            return folder.string();
    }
    return {};
}

bool SearchFolder(const std::string& folder, const std::string& jigsawsFolder, TPlan& plan) {
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec))
        return false;
    const fs::path root = fs::path(folder).lexically_normal();
    const fs::path own = Canonical(jigsawsFolder);
    // Inside the jigsaws folder everything is imported already.
    if (IsWithin(Canonical(root), own))
        return true;
    TPlan found;
    Walk(root, root, own, found);
    std::sort(found.begin(), found.end(),
              [](const TPlanItem& a, const TPlanItem& b) { return a.Source < b.Source; });
    plan.insert(plan.end(), found.begin(), found.end());
    return true;
}

bool ConvertHeaderTexts(std::vector<uint8_t>& data, std::string& error) {
    if (data.size() < static_cast<size_t>(TJigsawHeader::Size)) {
        error = "The file is too short to be a jigsaw.";
        return false;
    }
    ConvertShortText(data, TitleOffset);
    ConvertShortText(data, CreatorOffset);
    ConvertZeroText(data, NotesOffset);
    return true;
}

// Files wait in a batch of at most this many before they are synced and put
// in place.
constexpr size_t BatchSize = 256;

bool TImportRun::Flush(TBatch& batch, const TPlan& plan, const std::string& jigsawsFolder,
                       TImportResult& result) {
    std::vector<TBatch::TItem> items = batch.Take();
    if (items.empty())
        return true;
    std::string error;
    const int fd = ::open(jigsawsFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::syncfs(fd) == 0;
    if (!synced)
        error = std::strerror(errno);
    if (fd >= 0)
        ::close(fd);
    bool goOn = true;
    std::set<fs::path> folders;
    size_t failedIndex = plan.size();
    for (const TBatch::TItem& item : items) {
        // A saved game never arrives without its jigsaw.
        if (!goOn || !synced || (item.SavedGame && item.PlanIndex == failedIndex) ||
            !PutInPlace(item.Temp, item.Target, error)) {
            ::unlink(item.Temp.c_str());
            if (!goOn || item.SavedGame)
                continue;
            failedIndex = item.PlanIndex;
            ++result.Failed;
            goOn =
                KeepTrying && KeepTrying(plan[item.PlanIndex].Source, item.Target.string(), error);
            continue;
        }
        folders.insert(item.Target.parent_path());
        if (item.SavedGame) {
            ++result.SavedGames;
        } else {
            ++result.Copied;
            result.Written.push_back(
                (fs::path(plan[item.PlanIndex].Target).parent_path() / item.Target.filename())
                    .generic_string());
        }
    }
    for (const fs::path& folder : folders)
        SyncFolder(folder);
    return goOn;
}

TImportResult TImportRun::Perform(const TPlan& plan, const std::string& jigsawsFolder) {
    TImportResult result;
    TBatch batch;
    fs::path previousFolder;
    bool stopped = false;
    for (size_t i = 0; i < plan.size() && !stopped; ++i) {
        if (batch.Size() >= BatchSize && !Flush(batch, plan, jigsawsFolder, result)) {
            stopped = true;
            break;
        }
        const TPlanItem& item = plan[i];
        fs::path target = fs::path(jigsawsFolder) / item.Target;
        if (StopRequested && StopRequested()) {
            stopped = true;
            break;
        }
        std::string error;
        const fs::path folder = target.parent_path();
        if (folder != previousFolder) {
            std::error_code ec;
            fs::create_directories(folder, ec);
            if (!fs::is_directory(folder, ec)) {
                ++result.Failed;
                error = ec ? ec.message() : "Not a folder";
                stopped = !KeepTrying || !KeepTrying(item.Source, target.string(), error);
                continue;
            }
            previousFolder = folder;
        }
        if (Progress)
            Progress(i, item.Source);
        const std::string savedGame = SavedGameOf(item.Source);
        std::vector<uint8_t> data;
        TCopyStatus status = TCopyStatus::Failed;
        if (ReadConverted(item.Source, data, error)) {
            status = ChooseTarget(target, data, !savedGame.empty(), batch);
            if (status == TCopyStatus::Written && !batch.Write(i, target, data, false, error))
                status = TCopyStatus::Failed;
        }
        if (status == TCopyStatus::Failed) {
            ++result.Failed;
            stopped = !KeepTrying || !KeepTrying(item.Source, target.string(), error);
            continue; // no saved game without its jigsaw
        }
        if (status == TCopyStatus::Identical)
            ++result.Identical;
        // The saved game goes beside the jigsaw's target; one there already
        // is kept. Its failures are not worth a question.
        fs::path savedTarget = target;
        savedTarget.replace_extension(".jss");
        if (!savedGame.empty() && !Taken(savedTarget, batch) &&
            ReadConverted(savedGame, data, error))
            (void)batch.Write(i, savedTarget, data, true, error);
    }
    if (!Flush(batch, plan, jigsawsFolder, result))
        stopped = true;
    if (stopped)
        result.Outcome = TImportOutcome::Stopped;
    return result;
}

std::string OutcomeText(TImportOutcome outcome) {
    return outcome == TImportOutcome::Stopped ? "Import operation has been stopped."
                                              : "Import operation completed.";
}

} // namespace Import
