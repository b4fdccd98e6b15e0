#pragma once

#include "game/widgets/ui/SkinDialog.h"

#include <QString>
#include <array>
#include <functional>
#include <string>

class QLineEdit;
class QPushButton;

// "Places to look for pictures": the eight folders offered by "Create from
// picture file". Each "..." button picks a picture and takes its folder.
class TPicFoldersDlg : public TSkinDialog {
  public:
    static constexpr int PlaceCount = 8;
    using TFolders = std::array<std::string, PlaceCount>;

    explicit TPicFoldersDlg(QWidget* parent = nullptr);

    // Shows the folders; true with the edited ones on OK.
    bool Execute(TFolders& folders);

    // The picture file dialog (start folder in, chosen file out); false when
    // cancelled.
    std::function<bool(const QString& folder, QString& file)> ChoosePictureFile;

    std::array<QLineEdit*, PlaceCount> PicEdit{};
    std::array<QPushButton*, PlaceCount> BrowseBtn{};
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    // The "..." button of place 0..7.
    void BrowseClick(int place);
};
