#include "game/shell/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, OnlyTwoParametersNotStartingWithMinusDEarnTheMessage) {
    const std::string unimplemented =
        "Opening a jigsaw from a command prompt or a folder is unimplemented. Please ask "
        "support@tesserama.example to add this feature to the game.";
    const struct {
        QStringList arguments;
        std::string expected;
    } cases[] = {
        {{"/usr/bin/jigsawgame"}, ""},
        {{"/usr/bin/jigsawgame", "/home/u/a.jsm"}, ""},
        {{"/usr/bin/jigsawgame", "-d", "anything"}, ""},
        {{"/usr/bin/jigsawgame", "", "anything"}, ""},
        {{"/usr/bin/jigsawgame", "/home/u/a.jsm", "b", "c"}, ""},
        {{"/usr/bin/jigsawgame", "/home/u/a.jsm", "b"},
         "/usr/bin/jigsawgame /home/u/a.jsm b  " + unimplemented},
        {{"/usr/bin/jigsawgame", "-D", ""}, "/usr/bin/jigsawgame -D   " + unimplemented},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandLineMessage(c.arguments), c.expected)
            << c.arguments.join(' ').toStdString();
}
