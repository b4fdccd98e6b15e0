#pragma once

#include <QDialog>

class QBoxLayout;
class QPushButton;

class TSkin;

// A dialog whose background is the skin's picture, tiled from its top-left,
// and whose Help button opens its help context.
class TSkinDialog : public QDialog {
    // No signals or slots of its own, so no meta-object: it needs no moc.
  public:
    TSkinDialog(QWidget* parent, int helpContext);

    // The one skin every such dialog paints with (the main window's); none
    // leaves the toolkit's background.
    static void SetSkin(const TSkin* skin);
    int HelpContext() const { return FHelpContext; }
    void HelpBtnClick();

  protected:
    // The row of "OK" (default, accepts), "Cancel" (rejects) and "Help"
    // (this dialog's page), right-aligned, for the dialog's layout.
    QBoxLayout* OkCancelHelpRow(QPushButton*& ok, QPushButton*& cancel, QPushButton*& help);
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // F1 is the dialog's Help button.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    int FHelpContext;
};
