/*
 * Drives the custom difficulty and custom scale dialogs both directly and modally through Execute.
 * Each modal case queues its steps with a zero-delay QTimer on the dialog, so they run inside the
 * dialog's own event loop once Execute starts, and then end that loop with accept or reject. The
 * value passed to Execute is expected to change only on accept. The scale cases read back through
 * Values(), where the track bar shows a tenth of the stored percentage: 4 is 40, 11 is 110.
 */
#include "game/shell/ui/CustomDlg.h"
#include "game/shell/ui/CustomScaleDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(CustomDlg, TypedNumbers) {
    struct {
        const char* typed;
        int number;
    } cases[] = {{"50", 50},       {"", 0},          {"abc", 0}, {"65534", 65534},
                 {"65535", 65535}, {"99999", 65535}, {" 7 ", 7}};
    // Typed text is trimmed and anything that is not a number reads as 0. Numbers above 65535 are
    // held at 65535, so "99999" gives 65535.
    for (const auto& c : cases)
        EXPECT_EQ(TCustomDlg::ParseNumber(c.typed), c.number) << c.typed;
}

TEST(CustomDlg, ShowsTheNumberSelectedAndStoresOnOk) {
    TCustomDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Custom difficulty setting");
    int number = 50;
    // The timer is queued before Execute, so it fires once the modal loop is running; the typed
    // 99999 is expected back clamped to 65535.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(dialog.CustomEdit->text(), "50");
        EXPECT_EQ(dialog.CustomEdit->selectedText(), "50");
        dialog.CustomEdit->setText("99999");
        dialog.accept();
    });
    ASSERT_TRUE(dialog.Execute(number));
    EXPECT_EQ(number, 65535);

    // Typing and then rejecting must leave number at the 65535 stored by the accept above.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.CustomEdit->setText("30");
        dialog.reject();
    });
    EXPECT_FALSE(dialog.Execute(number));
    EXPECT_EQ(number, 65535);
}

TEST(CustomScaleDlg, AreaStoredAsZeroReadsAsForty) {
    TCustomScaleDlg dialog;
    // A stored area of 0 is shown as 40%, with the track bar at 4, and Values() hands back 40
    // rather than 0.
    dialog.SetValues({100, 0, false});
    EXPECT_TRUE(dialog.ScaleArea->isChecked());
    EXPECT_EQ(dialog.TrackBar1->value(), 4);
    EXPECT_EQ(dialog.Scale->text(), "40%");
    EXPECT_EQ(dialog.Values().CustomSizeArea, 40);
}

TEST(CustomScaleDlg, TrackBarStoresIntoTheModeChosen) {
    TCustomScaleDlg dialog;
    dialog.SetValues({100, 40, false});
    dialog.TrackBar1->setValue(11);
    EXPECT_EQ(dialog.Values().CustomSizeArea, 110);
    EXPECT_EQ(dialog.Values().CustomSize, 100);
    // At the whole playing area or beyond the value turns red.
    EXPECT_TRUE(dialog.Scale->styleSheet().contains("red"));
    dialog.TrackBar1->setValue(9);
    EXPECT_FALSE(dialog.Scale->styleSheet().contains("red"));

    // Switching to original scaling moves the bar to 10, while the area keeps the 90 from the step
    // before; bar 12 then stores 120 in CustomSize only.
    dialog.ScaleOrig->click();
    EXPECT_TRUE(dialog.Values().OriginalScaling);
    EXPECT_EQ(dialog.TrackBar1->value(), 10); // the original-image value
    dialog.TrackBar1->setValue(12);
    EXPECT_EQ(dialog.Values().CustomSize, 120);
    EXPECT_EQ(dialog.Values().CustomSizeArea, 90);
    EXPECT_FALSE(dialog.Scale->styleSheet().contains("red"));
    EXPECT_EQ(dialog.RangeLabel->text(), "between 10% and 120%:");
}

TEST(CustomScaleDlg, CancelKeepsTheValues) {
    TCustomScaleDlg dialog;
    TCustomScaleDlg::TValues values{100, 40, false};
    QTimer::singleShot(0, &dialog, [&] {
        // Bar 2 would store an area of 20, but reject must leave the 40 passed in.
        dialog.TrackBar1->setValue(2);
        dialog.reject();
    });
    EXPECT_FALSE(dialog.Execute(values));
    EXPECT_EQ(values.CustomSizeArea, 40);
    QTimer::singleShot(0, &dialog, [&] {
        dialog.TrackBar1->setValue(2);
        dialog.accept();
    });
    EXPECT_TRUE(dialog.Execute(values));
    EXPECT_EQ(values.CustomSizeArea, 20);
}

} // namespace
