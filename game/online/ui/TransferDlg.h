#pragma once

#include "game/online/MailBox.h"
#include "game/widgets/ui/SkinDialog.h"

#include <functional>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

// "Transferring jigsaws...": runs one fetch or send once shown, with its
// progress and a Stop button; ends accepted when the transfer succeeded.
class TTransferDlg : public TSkinDialog, public TTransferWatch {
  public:
    struct TSendJob {
        std::string Path, Recipient, Subject;
        bool Mystery = false;
    };
    // Fetch mode: every waiting jigsaw into inBox; fetched runs for each one saved.
    TTransferDlg(TMailBox& mailBox, const std::string& inBox,
                 std::function<void(const std::string&)> fetched, QWidget* parent);
    // Send mode.
    TTransferDlg(TMailBox& mailBox, TSendJob job, QWidget* parent);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* StopBtn = nullptr;

    void StopBtnClick();
    const TMailReply& Reply() const { return FReply; }

    void FileStarted(const std::string& name) override;
    bool Moved(uint64_t total, uint64_t expected) override;
    void Fetched(const std::string& path) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Build();
    void Run();
    TMailBox& FMailBox;
    bool FSend = false;
    std::string FInBox;
    std::function<void(const std::string&)> FFetched;
    TSendJob FJob;
    bool FStopped = false;
    bool FStarted = false;
    TMailReply FReply;
};
