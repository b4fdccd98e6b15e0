/*
 * The test checks the recent-files list by replaying add and remove steps from a table on a fresh
 * THistory for each case. After the steps it walks every numbered entry from 1 to THistory::Count
 * and keeps the visible ones. It compares their captions and files, newest first, with the case's
 * expectations. Along the way it checks that visible entries have no gaps, and that the menu
 * separator is shown exactly when some entry is.
 */
#include "game/shell/History.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Root is given to each Add as the jigsaws folder, so a file in a subfolder shows that folder in
// front of its title.
const std::string Root = "/data/Jigsaws/";

struct TStep {
    // add chooses between Add and Remove; title is used only when adding.
    bool add; // else remove
    std::string file;
    std::string title;
};

struct TCase {
    const char* name;
    std::vector<TStep> steps;
    // captions are menu texts such as "&1 Tiger": "&" and the entry's number, then the title or
    // the file name.
    std::vector<std::string> captions; // of the visible entries, from MRU1 on
    std::vector<std::string> files;
};

std::string Jig(int n) {
    return Root + "j" + std::to_string(n) + ".jsm";
}

// AddNine adds nine different files, one more than the eight entries the expectations show.
std::vector<TStep> AddNine() {
    std::vector<TStep> steps;
    for (int n = 1; n <= 9; ++n)
        steps.push_back({true, Jig(n), "T" + std::to_string(n)});
    return steps;
}

} // namespace

TEST(History, AddAndRemoveFollowTheMenuRules) {
    const std::vector<TCase> cases = {
        {"titled jigsaw in the root",
         {{true, Root + "a.jsm", "Tiger"}},
         {"&1 Tiger"},
         {Root + "a.jsm"}},
        {"untitled: file name, first letter upper-cased",
         {{true, Root + "cat.jsm", ""}},
         {"&1 Cat.jsm"},
         {Root + "cat.jsm"}},
        {"untitled, non-ASCII first letter",
         {{true, Root + "élan.jsm", ""}},
         {"&1 Élan.jsm"},
         {Root + "élan.jsm"}},
        {"titled jigsaw in a subfolder shows the folder",
         {{true, Root + "Animals/t.jsm", "Tiger"}},
         {"&1 Animals/Tiger"},
         {Root + "Animals/t.jsm"}},
        {"newest first, numbers are the entries' own",
         {{true, Jig(1), "A"}, {true, Jig(2), "B"}, {true, Jig(3), ""}},
         {"&1 J3.jsm", "&2 B", "&3 A"},
         {Jig(3), Jig(2), Jig(1)}},
        {"a ninth file drops the oldest",
         AddNine(),
         {"&1 T9", "&2 T8", "&3 T7", "&4 T6", "&5 T5", "&6 T4", "&7 T3", "&8 T2"},
         {Jig(9), Jig(8), Jig(7), Jig(6), Jig(5), Jig(4), Jig(3), Jig(2)}},
        {"adding a listed file moves it up without a duplicate",
         {{true, Jig(1), "A"}, {true, Jig(2), "B"}, {true, Jig(3), "C"}, {true, Jig(1), "A2"}},
         {"&1 A2", "&2 C", "&3 B"},
         {Jig(1), Jig(3), Jig(2)}},
        {"paths compare case-sensitively",
         {{true, Root + "a.jsm", "x"}, {true, Root + "A.jsm", "y"}},
         {"&1 y", "&2 x"},
         {Root + "A.jsm", Root + "a.jsm"}},
        {"removing moves later entries up and renumbers them",
         {{true, Jig(1), "A"}, {true, Jig(2), "B"}, {true, Jig(3), "C"}, {false, Jig(2), ""}},
         {"&1 C", "&2 A"},
         {Jig(3), Jig(1)}},
        {"removing from a full list hides entry 8",
         [] {
             // Removing the newest of a full list leaves seven entries, and entry 8 turns
             // invisible.
             auto steps = AddNine();
             steps.push_back({false, Jig(9), ""});
             return steps;
         }(),
         {"&1 T8", "&2 T7", "&3 T6", "&4 T5", "&5 T4", "&6 T3", "&7 T2"},
         {Jig(8), Jig(7), Jig(6), Jig(5), Jig(4), Jig(3), Jig(2)}},
        {"removing an unknown file changes nothing",
         {{true, Jig(1), "A"}, {false, Jig(7), ""}, {false, "", ""}},
         {"&1 A"},
         {Jig(1)}},
        {"removing the only entry empties the list",
         {{true, Jig(1), "A"}, {false, Jig(1), ""}},
         {},
         {}},
    };
    for (const TCase& c : cases) {
        // A new history for each case keeps the steps of one case from reaching the next.
        THistory history;
        for (const TStep& step : c.steps) {
            if (step.add)
                history.Add(step.file, step.title, Root);
            else
                history.Remove(step.file);
        }
        std::vector<std::string> captions, files;
        for (int k = 1; k <= THistory::Count; ++k) {
            const THistoryEntry& entry = history.Entry(k);
            if (!entry.Visible)
                continue;
            // When entry k is visible, exactly k-1 entries must already have been taken, so
            // visible entries always run unbroken from entry 1.
            EXPECT_EQ(static_cast<int>(captions.size()), k - 1) << c.name << ": a gap at " << k;
            captions.push_back(entry.Caption);
            files.push_back(entry.File);
        }
        EXPECT_EQ(captions, c.captions) << c.name;
        EXPECT_EQ(files, c.files) << c.name;
        // BreakVisible must be true exactly when at least one entry is listed.
        EXPECT_EQ(history.BreakVisible(), !c.files.empty()) << c.name;
    }
}
