/*
 * Checks how template text is read. ReadTemplateText parses header lines, a Corners line naming
 * four node numbers and numbered node lines of x and y. It then splits the outline at the corners
 * into four sides, moved so that the extent starts at zero. Helpers build a square outline as
 * text, so that node spelling, line endings and order can be varied. Each read either holds a
 * template or an error, whose Message names the file and the fault.
 */
#include "game/pieces/TemplateReader.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Coordinates are kept as text so that cases can spell numbers freely, leave them out or put
// non-numbers in.
struct TNode {
    std::string X, Y;
};

// A square outline of 40 nodes, ten along each side, drawn clockwise from the
// top-left corner and shifted by (dx, dy).
std::vector<TNode> SquareNodes(int dx = 0, int dy = 0) {
    std::vector<TNode> nodes;
    // Node 1 is (0, 0), node 11 is (10, 0), node 21 is (10, 10) and node 31 is (0, 10), the
    // default corners.
    for (int t = 0; t < 40; ++t) {
        const int off = t % 10;
        int x = 0, y = 0;
        switch (t / 10) {
        case 0:
            x = off, y = 0;
            break;
        case 1:
            x = 10, y = off;
            break;
        case 2:
            x = 10 - off, y = 10;
            break;
        default:
            x = 0, y = 10 - off;
            break;
        }
        nodes.push_back({std::to_string(x + dx), std::to_string(y + dy)});
    }
    return nodes;
}

std::string Asc(const std::vector<TNode>& nodes, const std::string& corners = "1, 11, 21, 31",
                const std::string& eol = "\n") {
    // The title line always ends in CR LF and the author value has two spaces before it, whatever
    // eol is, so reading relies on trimmed header values and mixed line ends.
    std::string text = "Title: Square \r\nAuthor:  Us" + eol + "Corners: " + corners + eol;
    for (size_t i = 0; i < nodes.size(); ++i)
        text += std::to_string(i + 1) + "," + nodes[i].X + "," + nodes[i].Y + eol;
    return text;
}

std::string ErrorOf(const std::string& text) {
    const TTemplateRead read = ReadTemplateText("t", text);
    // A template is present exactly when no error was set; Message gives the full text, which is
    // empty when reading succeeded.
    EXPECT_EQ(read.Template.has_value(), read.Error == TTemplateRead::None);
    return read.Message("t.asc");
}

TEST(TemplateReader, FortyNodesGiveFourSidesSharingTheirCorners) {
    // The outline is shifted by (5, -7), yet its sides come out moved back to start at (0, 0).
    const TTemplateRead read = ReadTemplateText("square", Asc(SquareNodes(5, -7)));
    ASSERT_TRUE(read.Template) << read.Message("square.asc");
    const TPieceTemplate& t = *read.Template;
    EXPECT_EQ(t.Name, "square");
    EXPECT_EQ(t.Width, 10);
    EXPECT_EQ(t.Height, 10);
    for (int k = 0; k < 4; ++k)
        ASSERT_EQ(t.Sides[k].size(), 11u) << k;
    // Top and bottom run left to right, right and left top to bottom, from
    // the top-left corner at (0, 0).
    const float ends[4][4] = {{0, 0, 10, 0}, {10, 0, 10, 10}, {0, 10, 10, 10}, {0, 0, 0, 10}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(t.Sides[k].front().X, ends[k][0]) << k;
        EXPECT_EQ(t.Sides[k].front().Y, ends[k][1]) << k;
        EXPECT_EQ(t.Sides[k].back().X, ends[k][2]) << k;
        EXPECT_EQ(t.Sides[k].back().Y, ends[k][3]) << k;
    }
    EXPECT_EQ(t.Sides[3][1].Y, 1); // the left side leaves node 1 towards node 40
    EXPECT_EQ(TemplateHeaderValue(t, "Title:"), "Square");
    EXPECT_EQ(TemplateHeaderValue(t, "Author:"), "Us");
    // A header that is absent reads as empty.
    EXPECT_EQ(TemplateHeaderValue(t, "Notes:"), "");
    EXPECT_EQ(TemplateNodeCount(t), 40);
}

TEST(TemplateReader, OutlinesDrawnAnyWayRoundGiveTheSameSides) {
    const TTemplateRead forward = ReadTemplateText("a", Asc(SquareNodes()));
    ASSERT_TRUE(forward.Template);
    // Counter-clockwise: node k of the reversed file is node 42 - k (mod 40)
    // of the forward one, so the corners move with it.
    std::vector<TNode> reversed = SquareNodes();
    // Node 1 stays first and the rest run backwards; for example, reversed node 11 is forward node
    // 31, so the corner list becomes 1, 31, 21, 11.
    std::reverse(reversed.begin() + 1, reversed.end());
    const TTemplateRead backward = ReadTemplateText("b", Asc(reversed, "1,31,21,11"));
    ASSERT_TRUE(backward.Template) << backward.Message("b");
    // Mirrored left to right and upside down: normalising turns it back.
    std::vector<TNode> mirrored = SquareNodes();
    for (TNode& n : mirrored) {
        // Negating both coordinates and subtracting 3 keeps the corner numbers but puts every
        // point between -13 and -3.
        n.X = std::to_string(-std::stoi(n.X) - 3);
        n.Y = std::to_string(-std::stoi(n.Y) - 3);
    }
    const TTemplateRead turned = ReadTemplateText("c", Asc(mirrored));
    ASSERT_TRUE(turned.Template) << turned.Message("c");
    for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(backward.Template->Sides[k].size(), forward.Template->Sides[k].size());
        ASSERT_EQ(turned.Template->Sides[k].size(), forward.Template->Sides[k].size());
        for (size_t j = 0; j < forward.Template->Sides[k].size(); ++j) {
            const TFloatPoint f = forward.Template->Sides[k][j];
            EXPECT_EQ(backward.Template->Sides[k][j].X, f.X) << k << "/" << j;
            EXPECT_EQ(backward.Template->Sides[k][j].Y, f.Y) << k << "/" << j;
            // All coordinates negative: the extent still starts at the first point.
            EXPECT_EQ(turned.Template->Sides[k][j].X, f.X) << k << "/" << j;
            EXPECT_EQ(turned.Template->Sides[k][j].Y, f.Y) << k << "/" << j;
        }
    }
}

TEST(TemplateReader, LineEndsAndNumberFormsReadAlike) {
    const std::string lf = Asc(SquareNodes());
    std::vector<TNode> spelled = SquareNodes();
    // Node 13 is (10, 2) and node 26 is (5, 10); these spellings, with a sign, spaces, exponents
    // and a trailing or leading point, must read as the same values.
    spelled[12] = {"+10.0", " 2e0 "};
    spelled[25] = {"5.", ".1e2"};
    const std::vector<std::string> texts = {
        lf,
        Asc(SquareNodes(), "1, 11, 21, 31", "\r\n"),
        Asc(SquareNodes(), "1, 11, 21, 31", "\r"),
        lf.substr(0, lf.size() - 1), // no final line break
        Asc(spelled),
    };
    const TTemplateRead reference = ReadTemplateText("t", lf);
    ASSERT_TRUE(reference.Template);
    for (size_t i = 0; i < texts.size(); ++i) {
        const TTemplateRead read = ReadTemplateText("t", texts[i]);
        ASSERT_TRUE(read.Template) << i << ": " << read.Message("t");
        for (int k = 0; k < 4; ++k)
            for (size_t j = 0; j < reference.Template->Sides[k].size(); ++j) {
                EXPECT_EQ(read.Template->Sides[k][j].X, reference.Template->Sides[k][j].X) << i;
                EXPECT_EQ(read.Template->Sides[k][j].Y, reference.Template->Sides[k][j].Y) << i;
            }
    }
    // Decimal text rounds once, straight to the nearest float32.
    std::vector<TNode> fine = SquareNodes();
    fine[1].Y = "0.1";
    fine[2].Y = "1e-50"; // too small for float32: zero
    const TTemplateRead rounded = ReadTemplateText("t", Asc(fine));
    ASSERT_TRUE(rounded.Template);
    EXPECT_EQ(rounded.Template->Sides[0][1].Y, 0.1f);
    EXPECT_EQ(rounded.Template->Sides[0][2].Y, 0.0f);
}

TEST(TemplateReader, BadFilesAreRefusedWithTheirMessage) {
    const std::string corners = "The four corners are incorrectly specified.";
    const std::string nodes = Asc(SquareNodes());
    auto with = [](std::vector<TNode> n, size_t i, TNode node) {
        n[i] = node;
        return n;
    };
    std::string skipped = nodes; // node lines run 1, 2, 4
    skipped.replace(skipped.find("\n3,") + 1, 1, "4");
    std::string lateCorners = nodes;
    // A second Corners line and an extra node 1 are both reported at node 5, because each takes
    // the place where node 5 should be.
    lateCorners.insert(lateCorners.find("\n5,") + 1, "Corners: 1,2,3,4\n");
    std::string secondFirst = nodes;
    secondFirst.insert(secondFirst.find("\n5,") + 1, "1,0,0\n");
    std::string flat;
    // Eight nodes along y = 0 enclose no height, and this is reported as a corners fault.
    for (int k = 1; k <= 8; ++k)
        flat += std::to_string(k) + "," + std::to_string(k) + ",0\n";
    std::vector<TNode> longSides;
    // 400 nodes, 200 along y = 0 and 200 along y = 5; with corners 1 and 101 the first side alone
    // has 101 points, which is refused.
    for (int t = 0; t < 400; ++t)
        longSides.push_back({std::to_string(t % 200), t < 200 ? "0" : "5"});
    // A fault found before any node line is read, including an empty file, a missing node list and
    // a flat outline, gives the corners message. A fault on a node line names that node. A
    // trailing blank line counts as node 41, and the comma-decimal line gives no error at all.
    const struct {
        const char* what;
        std::string text;
        std::string detail;
    } cases[] = {
        {"empty file", "", corners},
        {"no corners line", nodes.substr(nodes.find("1,0,")), corners},
        {"corner node 0", Asc(SquareNodes(), "0, 11, 21, 31"), corners},
        {"three corners", Asc(SquareNodes(), "1, 11, 21"), corners},
        {"corner not a number", Asc(SquareNodes(), "1, 11, x, 31"), corners},
        {"corner past the last node", Asc(SquareNodes(), "1, 11, 21, 41"), corners},
        {"no node lines", "Corners: 1,2,3,4\n", corners},
        {"flat outline", "Corners: 1,3,5,7\n" + flat, corners},
        {"side of 101 points", Asc(longSides, "1, 101, 201, 301"), corners},
        {"nodes 1, 2, 4", skipped, "Node 3 is out of order."},
        {"corners among the nodes", lateCorners, "Node 5 is out of order."},
        {"second node 1", secondFirst, "Node 5 is out of order."},
        {"blank line after the nodes", nodes + "\n", "Node 41 is out of order."},
        {"x not a number", Asc(with(SquareNodes(), 6, {"seven", "0"})),
         "Node 7 is incorrectly formatted."},
        {"y missing", Asc(with(SquareNodes(), 14, {"10", ""})),
         "Node 15 is incorrectly formatted."},
        {"float32 overflow", Asc(with(SquareNodes(), 3, {"1e39", "0"})),
         "Node 4 is incorrectly formatted."},
        {"infinity", Asc(with(SquareNodes(), 3, {"inf", "0"})), "Node 4 is incorrectly formatted."},
        {"not a number", Asc(with(SquareNodes(), 3, {"3", "nan"})),
         "Node 4 is incorrectly formatted."},
        {"comma decimal", Asc(with(SquareNodes(), 3, {"3", "0,5"})), ""},
    };
    for (const auto& c : cases) {
        // An empty detail means success, and Message then returns an empty string; otherwise the
        // first line names the file passed to Message and ends in CR LF.
        const std::string expected =
            c.detail.empty()
                ? ""
                : "An error occurred reading piece template file t.asc.\r\n" + c.detail;
        EXPECT_EQ(ErrorOf(c.text), expected) << c.what;
    }
}

} // namespace
