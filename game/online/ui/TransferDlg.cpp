/*
 * Shows and drives one mailbox transfer: either fetching waiting jigsaws into an inbox folder or
 * sending one jigsaw job, depending on which constructor built the dialog. Once the window is
 * first shown, Run makes a single blocking Send or Fetch call on the mailbox and passes the dialog
 * itself as the watcher. The mailbox then reports back through FileStarted, Moved and Fetched
 * while it works. Moved keeps the labels and bar current and pumps events, which is how a Stop
 * click can set FStopped mid-transfer; its return value reports that flag. When the call returns,
 * the reply is shown and kept, and the dialog closes accepted or rejected according to its
 * outcome.
 */
#include "game/online/ui/TransferDlg.h"

#include "game/online/ui/MailUi.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cmath>

using namespace MailUi;

TTransferDlg::TTransferDlg(TMailBox& mailBox, const std::string& inBox,
                           std::function<void(const std::string&)> fetched, QWidget* parent)
    : TSkinDialog(parent, 4405), FMailBox(mailBox), FInBox(inBox), FFetched(std::move(fetched)) {
    Build();
}

TTransferDlg::TTransferDlg(TMailBox& mailBox, TSendJob job, QWidget* parent)
    : TSkinDialog(parent, 4405), FMailBox(mailBox), FSend(true), FJob(std::move(job)) {
    Build();
}

void TTransferDlg::Build() {
    setObjectName("TransferDlg");
    setWindowTitle("Transferring jigsaws...");
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setAlignment(Qt::AlignRight);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setRange(0, 1000);
    ProgressBar->setTextVisible(false);
    StopBtn = new QPushButton("Stop", this);
    StopBtn->setObjectName("StopBtn");
    auto* labels = new QHBoxLayout;
    labels->addWidget(Label1);
    labels->addWidget(Label2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(StopBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(labels);
    layout->addWidget(ProgressBar);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    connect(StopBtn, &QPushButton::clicked, this, [this] { StopBtnClick(); });
}

void TTransferDlg::showEvent(QShowEvent* event) {
    TSkinDialog::showEvent(event);
    // The transfer runs at most once per dialog, however often the dialog is shown.
    if (!FStarted) {
        FStarted = true;
        // Queued, so the window is on screen before the work blocks it.
        QTimer::singleShot(0, this, [this] { Run(); });
    }
}

void TTransferDlg::Run() {
    if (FSend)
        FReply = FMailBox.Send(FJob.Path, FJob.Recipient, FJob.Subject, FJob.Mystery, *this);
    else
        FReply = FMailBox.Fetch(FInBox, *this);
    ShowReply(this, FReply);
    // The reply stays in FReply after closing, so the opener can still read it through Reply().
    done(FReply.Ok ? Accepted : Rejected);
}

void TTransferDlg::StopBtnClick() {
    FStopped = true;
}

void TTransferDlg::FileStarted(const std::string& name) {
    Label1->setText(QString("File %1").arg(Q(name)));
}

// Example: a total of 2500 and an expected 10000 give "2/10 kB" (kB truncated) and a bar at 250 of
// 1000. An expected of 0 leaves the bar at 0, and a total above expected is capped at 1000.
bool TTransferDlg::Moved(uint64_t total, uint64_t expected) {
    Label2->setText(QString("%1/%2 kB").arg(total / 1000).arg(expected / 1000));
    ProgressBar->setValue(
        expected == 0
            ? 0
            : int(std::min<double>(1000, std::round(double(total) / double(expected) * 1000))));
    // Lets the Stop button and repaints through while the request runs.
    QApplication::processEvents();
    // Any click on Stop during processEvents has already set FStopped, so the very next report
    // returns false.
    return !FStopped;
}

void TTransferDlg::Fetched(const std::string& path) {
    if (FFetched)
        FFetched(path);
}
