#include "game/platform/AtomicFile.h"

#include "tests/support/JigsawSamples.h"
#include "tests/support/ShellTestSupport.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <poll.h>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

mode_t TypeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & S_IFMT;
}

// What a writer sends through the pipe at path, read until it closes; gives
// up after a few seconds without data, so a writer that never comes cannot
// hang the test.
std::string ReadPipe(const std::string& path) {
    const int handle = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return "cannot open";
    std::string text;
    pollfd wait{handle, POLLIN, 0};
    char buffer[256];
    while (::poll(&wait, 1, 5000) > 0) {
        const ssize_t got = ::read(handle, buffer, sizeof buffer);
        if (got <= 0 && !(got < 0 && errno == EAGAIN))
            break;
        if (got > 0)
            text.append(buffer, static_cast<size_t>(got));
    }
    ::close(handle);
    return text;
}

// A process number that no process has: a child that has ended and been reaped.
pid_t DeadProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

class AtomicFileTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    std::string Path(const std::string& name) const {
        return Dir.path().toStdString() + "/" + name;
    }
    QTemporaryDir Dir;
};

} // namespace

// A device or a pipe named as the target gets the bytes; it is never
// replaced by a file (as root, that broke the machine's /dev/null).
TEST_F(AtomicFileTest, DevicesAndPipesAreWrittenIntoAndStayWhatTheyWere) {
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    auto received = std::async(std::launch::async, [&] { return ReadPipe(Path("pipe")); });
    std::string error;
    EXPECT_TRUE(WriteFileAtomically(Path("pipe"), std::string_view("through the pipe"), error))
        << error;
    EXPECT_EQ(received.get(), "through the pipe");
    EXPECT_EQ(TypeOf(Path("pipe")), S_IFIFO);
    // Nobody reading: a clear failure instead of a wait for ever.
    EXPECT_FALSE(WriteFileAtomically(Path("pipe"), std::string_view("unheard"), error));
    EXPECT_EQ(error, "No program reads from this pipe");
    EXPECT_EQ(TypeOf(Path("pipe")), S_IFIFO);

    // Device nodes of our own with the numbers of /dev/null and /dev/full.
    if (::mknod(Path("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0 ||
        ::mknod(Path("full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0 ||
        ::access(Path("null").c_str(), W_OK) != 0)
        GTEST_SKIP() << "device nodes cannot be made or used here";
    EXPECT_TRUE(WriteFileAtomically(Path("null"), std::string_view("gone"), error)) << error;
    EXPECT_EQ(TypeOf(Path("null")), S_IFCHR);
    EXPECT_FALSE(WriteFileAtomically(Path("full"), std::string_view("no room"), error));
    EXPECT_EQ(error, std::strerror(ENOSPC));
    EXPECT_EQ(TypeOf(Path("full")), S_IFCHR);
    EXPECT_EQ(Names(Dir.path().toStdString()), (std::set<std::string>{"full", "null", "pipe"}));
}

TEST_F(AtomicFileTest, FoldersAndSocketsAreRefusedAndKept) {
    fs::create_directory(Path("folder"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = Path("socket");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const struct {
        const char* name;
        mode_t type;
        const char* message;
    } cases[] = {
        {"folder", S_IFDIR, "It is a folder, not a file"},
        {"socket", S_IFSOCK, "It is not a file, a device or a pipe"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(Path(c.name), std::string_view("x"), error)) << c.name;
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(TypeOf(Path(c.name)), c.type);
    }
    ::close(sock);
    EXPECT_EQ(Names(Dir.path().toStdString()), (std::set<std::string>{"folder", "socket"}));
}

TEST_F(AtomicFileTest, ALinkStaysALinkAndItsFileIsReplaced) {
    std::ofstream(Path("real.ini")) << "old";
    fs::create_symlink("real.ini", Path("link.ini"));
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(Path("link.ini"), std::string_view("new"), error)) << error;
    EXPECT_EQ(TypeOf(Path("link.ini")), S_IFLNK);
    EXPECT_EQ(ReadWholeFile(Path("real.ini")), "new");
}

// The temporary name must not be longer than the target's, or the longest
// names the file system takes could not be saved.
TEST_F(AtomicFileTest, NamesUpToTheFileSystemLimitAreWritten) {
    for (const size_t length : {1u, 200u, 236u, 255u}) {
        const std::string name = std::string(length - 1, 'n') + "x";
        std::string error;
        EXPECT_TRUE(WriteFileAtomically(Path(name), std::string_view("long"), error))
            << length << ": " << error;
        EXPECT_EQ(ReadWholeFile(Path(name)), "long") << length;
        fs::remove(Path(name));
    }
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(Path(std::string(256, 'n')), std::string_view("x"), error));
    EXPECT_EQ(error, std::strerror(ENAMETOOLONG));
    EXPECT_TRUE(Names(Dir.path().toStdString()).empty());
}

TEST_F(AtomicFileTest, StaleTemporariesGoWhenTheFolderIsNextWritten) {
    const std::string dead = std::to_string(DeadProcess());
    const std::string self = std::to_string(::getpid());
    const struct {
        std::string name;
        bool old;
        bool stays;
    } cases[] = {
        {".tesserama-tmp-" + dead + "-3", false, false},
        {".tesserama-tmp-" + self + "-999999", false, false}, // no writer of ours holds it
        {".tesserama-tmp-1-0", false, true},                  // a live process may be writing
        {".tesserama-tmp-1-1", true, false},                  // ... but not for an hour
        {".a.jsm.tmp" + dead + "-0-0", false, false},         // the longer form used before
        {".a.jsm.tmp1-0-0", true, true},                      // ... goes by its owner only
        {".tesserama-tmp-notes", false, true},
        {"notes.tmp" + dead + "-0-0", false, true},
        {"a.jsm", false, true},
    };
    for (const auto& c : cases) {
        std::ofstream(Path(c.name)) << "left";
        if (c.old) {
            const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
            fs::last_write_time(Path(c.name), hourAgo);
        }
    }
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(Path("b.jsm"), std::string_view("b"), error)) << error;
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(Path(c.name)), c.stays) << c.name;
}

// A real writer killed by a file-size limit leaves its temporary behind; the
// next save into the folder clears it.
TEST_F(AtomicFileTest, AWriterKilledByTheFileSizeLimitLeavesNothingForLong) {
    TMyBitmap bitmap;
    Samples::FillPicture(bitmap, 240, 160);
    ASSERT_TRUE(bitmap.ToImage().save(Dir.filePath("picture.png")));
    const std::string folder = Path("made");
    fs::create_directory(folder);
    QProcess process;
    process.start("/bin/sh", {"-c", "ulimit -f 4; exec \"$0\" make \"$1\" -o \"$2\" --pieces 24",
                              TESSERAMA_BUILD_DIR "/jigtool", Dir.filePath("picture.png"),
                              QString::fromStdString(folder + "/made.jsm")});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitStatus(), QProcess::CrashExit);
    const std::set<std::string> left = Names(folder);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.begin()->rfind(TemporaryFilePrefix, 0), 0u) << *left.begin();

    std::string error;
    ASSERT_TRUE(WriteFileAtomically(folder + "/made.jsm", std::string_view("whole"), error));
    EXPECT_EQ(Names(folder), std::set<std::string>{"made.jsm"});
}
