/*
 * Checks that Help maps a help context number to a page under the program's Help/HtmlHelp folder
 * and opens it, and that Desktop turns web addresses into URLs. The fixture replaces Desktop's URL
 * opener with one that records each URL and reports success, so nothing is launched and tests can
 * count what would have opened. TearDown puts an empty opener back.
 */
#include "game/platform/Help.h"
#include "game/platform/Desktop.h"
#include "game/platform/Folders.h"

#include <QUrl>
#include <gtest/gtest.h>
#include <vector>

namespace {

class HelpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Desktop::SetUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override { Desktop::SetUrlOpener({}); }

    std::vector<QUrl> opened;
};

} // namespace

TEST_F(HelpTest, TheMainWindowsContextsHavePages) {
    // For each of these contexts, PageFor must give the expected file and ShowHelp must open
    // exactly that file's URL once.
    for (const int context : {100, 106}) {
        opened.clear();
        Help::ShowHelp(context);
        const std::string page =
            Folders::ProgramFolder() + "Help/HtmlHelp/" + std::to_string(context) + ".html";
        EXPECT_EQ(Help::PageFor(context), page);
        ASSERT_EQ(opened.size(), 1u) << context;
        EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(page)));
    }
}

TEST_F(HelpTest, AContextWithoutAPageDoesNothing) {
    // Unknown, negative and zero contexts give an empty page and open nothing.
    for (const int context : {99999, -1, 0}) {
        Help::ShowHelp(context);
        EXPECT_EQ(Help::PageFor(context), "") << context;
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(HelpTest, WebAddressesWithoutASchemeOpenOverHttps) {
    // An address without a scheme gets https, while one that already names http or https is kept
    // as written.
    EXPECT_TRUE(Desktop::OpenWebAddress("www.tesserama.example/patches/"));
    EXPECT_TRUE(Desktop::OpenWebAddress("https://www.tesserama.example/news?id=3"));
    EXPECT_TRUE(Desktop::OpenWebAddress("http://www.tesserama.example/old"));
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], QUrl("https://www.tesserama.example/patches/"));
    EXPECT_EQ(opened[1], QUrl("https://www.tesserama.example/news?id=3"));
    EXPECT_EQ(opened[2], QUrl("http://www.tesserama.example/old"));
}

TEST_F(HelpTest, AWebPageIsHttpsHostAndPath) {
    // An empty path yields only the host, with no trailing slash added.
    EXPECT_EQ(Desktop::WebPage("www.tesserama.example", ""), QUrl("https://www.tesserama.example"));
    EXPECT_EQ(Desktop::WebPage("www.tesserama.example", "/jigs.htm"),
              QUrl("https://www.tesserama.example/jigs.htm"));
}
