// Every writer of our files, made to fail half-way by a full file system or
// by a file-size limit: the file it was replacing must come through whole and
// nothing half-written may stay behind.
#include "game/making/JigListTool.h"
#include "game/making/MakeJigsaw.h"
#include "game/platform/IniFile.h"
#include "game/platform/Messages.h"
#include "game/shell/FolderState.h"
#include "game/shell/JigFolders.h"
#include "tests/support/JigsawSamples.h"
#include "tests/support/Printers.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/SampleJigsaw.h"
#include "tests/support/ShellTestSupport.h"

#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Lists every file and folder under the folder by its relative path, so a temporary file left
// behind by a failed write shows up as an extra name.
std::set<std::string> Tree(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

// The height is three quarters of the width, so a width of 64 gives 64 by 48.
void MakeJigsaw(const std::string& path, int width, const std::string& title) {
    ASSERT_OK(Samples::MakeJigsaw(path, Samples::Cut(6, 0, title), width, width * 3 / 4, 46000));
}

// The 5000-character value makes the file larger than both faults allow. A TIniFileError thrown by
// UpdateFile is turned into false.
bool SaveIni(const std::string& path) {
    TIniFile ini(path);
    ini.WriteString("Options", "Player", std::string(5000, 'p'));
    try {
        ini.UpdateFile();
        return true;
    } catch (const TIniFileError&) {
        return false;
    }
}

// Each line gets a distinct name. Sixty lines give a file far larger than the one-line original
// written in prepare.
std::vector<TFolderStateLine> FolderLines(int count) {
    std::vector<TFolderStateLine> lines(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        lines[static_cast<size_t>(i)].Name = "Folder " + std::to_string(i) + "\\";
    return lines;
}

std::vector<TNodeStateLine> NodeLines(int count) {
    std::vector<TNodeStateLine> lines(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        lines[static_cast<size_t>(i)].FileName = "jigsaw " + std::to_string(i) + ".jsm";
    return lines;
}

// The list tool shows nothing and answers yes to every question, so no prompt can block the test.
TJigListTool ListTool() {
    TJigListTool tool;
    tool.Show = [](const std::string&) {};
    tool.Ask = [](const std::string&, bool) { return true; };
    return tool;
}

// Moves the jigsaw into a subfolder; true when it arrived.
bool MoveIntoFolder(const std::string& dir) {
    TRecordingHost host;
    TJigFolders folders(dir + "/Jigsaws/", dir + "/", host);
    // Fixes the area size that the folder layout is computed in.
    folders.AreaWidth = 1000;
    folders.AreaHeight = 700;
    folders.Create();
    folders.SizeIcons(96, 30);
    // The jigsaw is dropped onto the first subfolder, which is "Animals", the only one prepare
    // creates.
    folders.MoveJigsaws({folders.Root().FindNode("a.jsm")}, *folders.Subfolders()[0], 30, 40);
    return fs::exists(dir + "/Jigsaws/Animals/a.jsm");
}

// prepare writes the good file under no fault, and replace then tries to overwrite it while the
// fault is in place.
struct TWriter {
    const char* name;
    const char* survivor; // the file that must come through whole
    std::function<void(const std::string& dir)> prepare;
    std::function<bool(const std::string& dir)> replace; // true: it said it succeeded
};

// Each entry covers one writer: the config ini, the folders and nodes state files, a jigsaw, the
// jigsaw list, and a move of a jigsaw between folders.
const TWriter Writers[] = {
    {"ConfigIni", "Config.ini",
     [](const std::string& dir) { std::ofstream(dir + "/Config.ini") << "[Options]\nSound=1\n"; },
     [](const std::string& dir) { return SaveIni(dir + "/Config.ini"); }},
    {"FoldersIni", "Folders.ini",
     [](const std::string& dir) {
         ASSERT_TRUE(FolderState::WriteFolders(dir + "/Folders.ini", FolderLines(1)));
     },
     [](const std::string& dir) {
         return FolderState::WriteFolders(dir + "/Folders.ini", FolderLines(60));
     }},
    {"NodesIni", "Nodes.ini",
     [](const std::string& dir) {
         ASSERT_TRUE(FolderState::WriteNodes(dir + "/Nodes.ini", NodeLines(1)));
     },
     [](const std::string& dir) {
         return FolderState::WriteNodes(dir + "/Nodes.ini", NodeLines(60));
     }},
    {"Jigsaw", "a.jsm", [](const std::string& dir) { MakeJigsaw(dir + "/a.jsm", 64, "Good"); },
     [](const std::string& dir) {
         // A different size and seed from the one in prepare make the replacement's bytes differ
         // from the survivor's.
         return Samples::MakeJigsaw(dir + "/a.jsm", Samples::Cut(6), 96, 72, 46001).Ok();
     }},
    {"JigList", "jiglist.txt",
     [](const std::string& dir) {
         for (const char* name : {"lake.jpg", "apple.jpg", "tree.jpg"})
             std::ofstream(dir + "/" + name) << "picture";
         ASSERT_TRUE(ListTool().CreateList(dir + "/jiglist.txt"));
     },
     [](const std::string& dir) {
         return ListTool().WriteCut(dir + "/jiglist.txt", "apple.jpg", 120, 4, 1, 5);
     }},
    {"FolderCopy", "Jigsaws/a.jsm",
     [](const std::string& dir) {
         fs::create_directories(dir + "/Jigsaws/Animals");
         MakeJigsaw(dir + "/Jigsaws/a.jsm", 64, "Moved");
     },
     MoveIntoFolder},
};

enum class TFault { FullDisk, SizeLimit };

const char* FaultName(TFault fault) {
    return fault == TFault::FullDisk ? "OnAFullDisk" : "PastASizeLimit";
}
// Lets gtest print a fault by its name in parameter output.
void PrintTo(TFault fault, std::ostream* os) {
    *os << FaultName(fault);
}

// The parameter is an index into Writers and the fault to apply.
class FullDiskTest : public ::testing::TestWithParam<std::tuple<size_t, TFault>> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Temp.isValid());
        Disk = Temp.path().toStdString() + "/disk";
        fs::create_directory(Disk);
        // A 256 KiB tmpfs mounted on the folder can be filled quickly. The mount needs privileges,
        // so without them the full-disk cases are skipped.
        if (Fault() == TFault::FullDisk) {
            if (::mount("tmpfs", Disk.c_str(), "tmpfs", 0, "size=256k") != 0)
                GTEST_SKIP() << "a small file system cannot be mounted here: "
                             << std::strerror(errno);
            Mounted = true;
        }
        // Silences messages so that error reports from failing writers do not open anything.
        Messages::SetHandler([](TMsgKind, const std::string&) {});
    }
    void TearDown() override {
        Messages::SetHandler({});
        // A lazy detach lets the unmount go ahead even while something still holds the file system
        // open.
        if (Mounted)
            ::umount2(Disk.c_str(), MNT_DETACH);
    }

    TFault Fault() const { return std::get<1>(GetParam()); }

    // Takes every free block, so that the next write of any size fails.
    void FillDisk() {
        // Writes 4 KiB blocks until a write returns zero or less. That write must have failed with
        // ENOSPC, showing the disk is really full.
        const int handle = ::open((Disk + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(handle, 0);
        const std::vector<char> block(4096, 'f');
        while (::write(handle, block.data(), block.size()) > 0) {
        }
        ASSERT_EQ(errno, ENOSPC);
        ::close(handle);
    }

    // Runs the write with the fault in place and lifts it again.
    bool Faulted(const std::function<bool(const std::string&)>& write) {
        if (Fault() == TFault::FullDisk) {
            FillDisk();
            return write(Disk);
        }
        // A file-size limit with its signal ignored makes writes past it fail
        // with EFBIG, as a full disk fails them with ENOSPC.
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        // Sixteen bytes is less than any of the replacement files, so each of those writes must
        // run past the limit.
        rlimit tight = old;
        tight.rlim_cur = 16;
        // By default SIGXFSZ ends the process, so it is ignored until the old handler is put back.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &tight);
        // The limit and the handler are restored before returning so that the checks that follow
        // can read files normally.
        const bool ok = write(Disk);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        return ok;
    }

    QTemporaryDir Temp;
    std::string Disk;
    bool Mounted = false;
};

} // namespace

TEST_P(FullDiskTest, TheOldFileComesThroughWholeAndNothingIsLeftBehind) {
    // Records the survivor's contents and the folder tree before the faulted write, so both can be
    // compared afterwards.
    const TWriter& writer = Writers[std::get<0>(GetParam())];
    writer.prepare(Disk);
    const std::string survivor = Disk + "/" + writer.survivor;
    const std::string before = ReadWholeFile(survivor);
    ASSERT_FALSE(before.empty());
    std::set<std::string> names = Tree(Disk);

    // Every writer must report failure here, not success.
    EXPECT_FALSE(Faulted(writer.replace));
    EXPECT_EQ(ReadWholeFile(survivor), before);
    // The filler made by FillDisk is the only new name allowed.
    if (Fault() == TFault::FullDisk)
        names.insert("filler");
    EXPECT_EQ(Tree(Disk), names);
}

// Six writers times two faults give twelve cases, named for example "ConfigIniOnAFullDisk" or
// "JigsawPastASizeLimit".
INSTANTIATE_TEST_SUITE_P(EveryWriter, FullDiskTest,
                         ::testing::Combine(::testing::Range<size_t>(0, std::size(Writers)),
                                            ::testing::Values(TFault::FullDisk, TFault::SizeLimit)),
                         [](const ::testing::TestParamInfo<FullDiskTest::ParamType>& info) {
                             return std::string(Writers[std::get<0>(info.param)].name) +
                                    FaultName(std::get<1>(info.param));
                         });
