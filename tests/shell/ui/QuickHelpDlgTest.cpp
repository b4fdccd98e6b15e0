#include "game/shell/ui/QuickHelpDlg.h"

#include <gtest/gtest.h>

namespace {

// One dialog filled again and again: each filling starts from the designed
// texts, not from the last one.
TEST(QuickHelpDlg, FillsTheActionKeyAndTheBandsWayWithChunks) {
    const struct {
        bool ctrl, include;
        const char* key;
        const char* band;
    } cases[] = {{true, true, "Ctrl", "(hold Ctrl to Include chunks)"},
                 {false, false, "Alt", "(hold Alt to Omit chunks)"},
                 {true, false, "Ctrl", "(hold Ctrl to Omit chunks)"},
                 {false, true, "Alt", "(hold Alt to Include chunks)"}};
    TQuickHelpDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Quick help - shortcuts");
    for (const auto& c : cases) {
        dialog.FillTexts(c.ctrl, c.include);
        const QStringList texts = dialog.Texts();
        const QString key(c.key);
        for (const QString& control : {key + "+left mouse", key + "+right mouse",
                                       key + "+Shift+left mouse", key + "+Shift+right mouse"})
            EXPECT_TRUE(texts.contains(control)) << control.toStdString();
        EXPECT_TRUE(texts.contains(c.band)) << c.band;
        EXPECT_EQ(texts.filter("%s").size(), 0) << c.key;
        // Two lines of pieces and two of the ghost name the action key.
        EXPECT_EQ(texts.filter(key + "+Shift+").size(), 4) << c.key;
    }
    EXPECT_TRUE(dialog.Texts().contains("Mouse click over ghost:"));
    EXPECT_TRUE(dialog.Texts().contains("Ctrl+shift+Z"));
}

} // namespace
