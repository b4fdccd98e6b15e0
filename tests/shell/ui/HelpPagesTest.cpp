// Every help context the program asks for has its own page beside the
// program: the contexts are collected from the sources as they stand, so a
// dialog added with a new context and no page fails here.
#include "game/platform/Folders.h"
#include "game/platform/Help.h"
#include "tests/support/ShellTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace {

namespace fs = std::filesystem;

// The ways code names a help context: a skinned dialog's own context, a
// direct call, a constant, and a table of contexts.
std::set<int> ContextsIn(const std::string& text) {
    static const std::regex single[] = {
        std::regex(R"(TSkinDialog\(\s*\w+\s*,\s*(\d+)\s*\))"),
        std::regex(R"(ShowHelp\(\s*(\d+)\s*\))"),
        std::regex(R"(\w*Context\w*\s*=\s*(\d+)\s*;)"),
    };
    static const std::regex table(R"(\w*Contexts\w*\s*(?:\[\w*\])?\s*=\s*\{([\d,\s]*)\})");
    static const std::regex number(R"(\d+)");
    std::set<int> found;
    for (const std::regex& pattern : single)
        for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
            found.insert(std::stoi((*it)[1]));
    found.erase(0); // no page of its own: the contents open instead
    for (std::sregex_iterator it(text.begin(), text.end(), table), end; it != end; ++it) {
        const std::string list = (*it)[1];
        for (std::sregex_iterator n(list.begin(), list.end(), number); n != end; ++n)
            found.insert(std::stoi(n->str()));
    }
    return found;
}

std::set<int> ContextsOfTheProgram() {
    const fs::path sources = fs::path(TESSERAMA_TEST_DATA).parent_path().parent_path();
    std::set<int> found;
    for (const char* folder : {"game", "installer"}) {
        if (!fs::exists(sources / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(sources / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h")
                continue;
            const std::set<int> here = ContextsIn(ReadWholeFile(entry.path().string()));
            found.insert(here.begin(), here.end());
        }
    }
    return found;
}

} // namespace

TEST(HelpPagesTest, TheScanFindsEachWayOfNamingAContext) {
    const std::string code = R"(
        TNewDlg::TNewDlg(QWidget* parent) : TSkinDialog(parent, 2100) {}
        Help::ShowHelp(103);
        static constexpr int FaqContext = 106;
        constexpr int HelpContexts[5] = {3900, 5000, 4000};
        int width = 300; ShowHelp(context);
    )";
    EXPECT_EQ(ContextsIn(code), (std::set<int>{103, 106, 2100, 3900, 4000, 5000}));
}

TEST(HelpPagesTest, EveryContextUsedInTheProgramHasItsPage) {
    const std::set<int> contexts = ContextsOfTheProgram();
    // The main window's and the dialogs' contexts are among them.
    for (const int known : {100, 106, 2000, 2100, 3100, 3200, 3302, 3900, 4300})
        EXPECT_TRUE(contexts.count(known)) << known;
    for (const int context : contexts) {
        const std::string page = Help::PageFor(context);
        ASSERT_NE(page, "") << "no help page for context " << context;
        const std::string text = ReadWholeFile(page);
        EXPECT_NE(text.find("<title>Tesserama"), std::string::npos) << page;
        EXPECT_NE(text.find("</html>"), std::string::npos) << page;
        // The shared stylesheet a page links to lies beside it.
        static const std::regex sheet(R"re(href="([^"/]+\.css)")re");
        for (std::sregex_iterator it(text.begin(), text.end(), sheet), end; it != end; ++it)
            EXPECT_TRUE(fs::exists(fs::path(page).parent_path() / (*it)[1].str())) << page;
    }
}
