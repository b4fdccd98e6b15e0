#include "game/online/InBoxNames.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

TEST(InBoxNames, ServerNamesBecomePlainJigsawNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"owl.jsm", "owl.jsm"},
        {"Owl.JSM", "Owl.jsm"},
        {"../../.bashrc", "bashrc.jsm"},
        {"/etc/passwd", "passwd.jsm"},
        {"..\\..\\win.jsm", "win.jsm"},
        {"...", "jigsaw.jsm"},
        {"", "jigsaw.jsm"},
        {".jsm", "jsm.jsm"},
        {"a\nb\tc.jsm", "abc.jsm"},
        {"owl.jsm.exe", "owl.jsm.exe.jsm"},
        {"trail. .jsm", "trail.jsm"},
        {"Eule über See.jsm", "Eule über See.jsm"},
    };
    for (const auto& [from, to] : cases)
        EXPECT_EQ(InBoxNames::SafeName(from), to) << from;
    // Long names are cut on a character boundary.
    const std::string longName = InBoxNames::SafeName(std::string(200, 'x') + "ü.jsm");
    EXPECT_EQ(longName, std::string(120, 'x') + ".jsm");
    EXPECT_EQ(InBoxNames::SafeName(std::string(119, 'x') + "ü").size(), 119u + 4);
    // Bytes that are no UTF-8 still leave a name.
    EXPECT_EQ(InBoxNames::SafeName(std::string(200, '\x8E')), std::string(120, '\x8E') + ".jsm");
}

TEST(InBoxNames, FreePathCountsUpFromOne) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    for (const char* taken : {"owl.jsm", "owl 1.jsm", "owl 3.jsm"})
        std::ofstream(folder + "/" + taken) << "x";
    EXPECT_EQ(InBoxNames::FreePath(folder, "owl.jsm"), folder + "/owl 2.jsm");
    EXPECT_EQ(InBoxNames::FreePath(folder + "/", "cat.jsm"), folder + "/cat.jsm");
}

TEST(MailSchedule, WhenTheWorkerChecks) {
    struct TCase {
        int mode, interval, last, today;
        bool first, due;
    };
    const TCase cases[] = {
        {1, 2, 100, 100, true, true},   // the first round checks even when checked today
        {1, 2, 100, 100, false, false}, // later rounds that day do not
        {1, 2, 100, 101, false, true},  // a later day does
        {2, 3, 10, 12, true, false},    // every three days: not on day 12
        {2, 3, 10, 13, false, true},    // but on day 13
        {2, 0, 10, 11, false, true},    // the interval is at least one day
        {0, 1, 0, 500, true, false},    // never
        {7, 1, 0, 500, true, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MailCheckDue(c.mode, c.interval, c.last, c.today, c.first), c.due)
            << c.mode << " " << c.interval << " " << c.last << " " << c.today << " " << c.first;
}
