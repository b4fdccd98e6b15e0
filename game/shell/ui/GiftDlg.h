#pragma once

#include "game/board/GiftWriter.h"
#include "game/widgets/ui/SkinDialog.h"

#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Create a self-playing jigsaw to give to a friend as a gift": the two
// messages with their looks, music, skin, mystery mode and e-mail choice.
// Made once and kept, so what was entered stays for the next gift.
class TGiftDlg : public TSkinDialog {
    Q_OBJECT
  public:
    explicit TGiftDlg(QWidget* parent);

    // The checks of OK, all of them, each failure with its message; true
    // when the gift can be made.
    bool CheckInput();
    // The dialog's choices into the request.
    void FillRequest(TGiftRequest& request) const;

    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QLineEdit* MusicEdit = nullptr;
    QLineEdit* SkinEdit = nullptr;
    QCheckBox* Mystery = nullptr;
    QCheckBox* Email = nullptr;
    QPushButton* CopyPrefsBtn = nullptr;
    QButtonGroup* Align1 = nullptr;
    QButtonGroup* Align2 = nullptr;

    void accept() override;

  private:
    QWidget* MessageGroup(const QString& name, const QString& caption, int n, QPlainTextEdit*& memo,
                          QButtonGroup*& align);
    QWidget* FileGroup(const QString& name, const QString& caption, QLineEdit*& edit,
                       const QString& browse, const QString& filter);
    bool CheckLinks(QPlainTextEdit* memo);
};

// The colour of a memo's background as the trailer stores it: "clWindow"
// for the window colour, else "$" and eight hexadecimal digits (00BBGGRR).
std::string GiftColourText(const QColor& colour, const QColor& window);

// Where the music and skin file dialogs start for an edit's text.
QString BrowseStart(const QString& file);
