/*
 * The installer window, serving as the view TJigInstaller reports through. The installer is made
 * in the constructor; the first show queues Run on a zero-delay timer, so it starts once the event
 * loop runs. Run blocks inside the installer, which updates the window through ShowProgress and
 * ShowPicture and keeps it answering through ProcessMessages and WaitUntil. Cancel, and any close
 * attempt during the run, set FStop after a confirmation, and the installer reads it through
 * CancelRequested. When Run returns, the installer and the preview are freed and the window closes
 * itself.
 */
#include "installer/JigInstallForm.h"

#include "game/install/PackJigsaw.h"
#include "game/install/PreviewFit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The preview box's fixed size; pictures are shrunk to fit inside it.
constexpr int BoxWidth = 360;
constexpr int BoxHeight = 270;

// Falls back to 24 bits when there is no primary screen.
int ScreenDepth() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 24;
}

} // namespace

TJigInstallForm::TJigInstallForm(TJigInstallArgs args, std::string programFolder,
                                 std::string dataFolder)
    : FArgs(std::move(args)), FProgramFolder(std::move(programFolder)),
      FDataFolder(std::move(dataFolder)) {
    setWindowTitle("Jigsaw install");
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PaintBox1 = new QWidget(Panel1);
    PaintBox1->setFixedSize(BoxWidth, BoxHeight);
    // The box has no painting of its own; eventFilter draws the preview into it.
    PaintBox1->installEventFilter(this);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(PaintBox1);

    Label1 = new QLabel("Initializing...", this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    NumLab = new QLabel("Jigsaws: 1", this);
    Faster = new QCheckBox("Don't pause", this);
    Faster->setToolTip("Don't pause between showing jigsaws");
    BitBtn1 = new QPushButton("Cancel", this);
    BitBtn1->setToolTip("Stop installing jigsaws");
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    auto* row = new QHBoxLayout;
    row->addWidget(NumLab);
    row->addStretch();
    row->addWidget(Faster);
    row->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1, 0, Qt::AlignHCenter);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1);
    layout->addLayout(row);
    // SetFixedSize holds the window at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FormCreate();
}

TJigInstallForm::~TJigInstallForm() = default;

void TJigInstallForm::FormCreate() {
    // The installer gets this form as its view and the primary screen's colour depth.
    FInstaller =
        std::make_unique<TJigInstaller>(*this, FArgs, FProgramFolder, FDataFolder, ScreenDepth());
}

void TJigInstallForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show starts the run; later shows, such as after a restore, do nothing more.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TJigInstallForm::FormShow() {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Deferred so the window is drawn and the show event finishes before the long blocking run
    // begins.
    QTimer::singleShot(0, this, [this] { Run(); });
}

void TJigInstallForm::Run() {
    // While this is set, closeEvent turns a close into the cancel question.
    FRunning = true;
    setWindowTitle(TJigInstaller::Caption);
    FSucceeded = FInstaller->Run();
    FInstaller.reset();
    FPreview = QImage();
    FRunning = false;
    // With FRunning false, closeEvent now lets the close through.
    close();
}

void TJigInstallForm::BitBtn1Click() {
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    "If you cancel now, some jigsaws will not be installed. Cancel now?",
                    QMessageBox::Yes | QMessageBox::No, this);
    // Only a flag is set; the installer stops when it next checks CancelRequested, and Run still
    // closes the window.
    if (box.exec() == QMessageBox::Yes)
        FStop = true;
}

void TJigInstallForm::closeEvent(QCloseEvent* event) {
    if (FRunning) {
        // The run closes the window itself; closing meanwhile asks to stop.
        event->ignore();
        BitBtn1Click();
        return;
    }
    QWidget::closeEvent(event);
}

bool TJigInstallForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != PaintBox1 || event->type() != QEvent::Paint)
        return QWidget::eventFilter(watched, event);
    QPainter painter(PaintBox1);
    // The window colour goes down first, so a smaller preview leaves no old pixels around it.
    painter.fillRect(PaintBox1->rect(), palette().color(QPalette::Window));
    if (!FPreview.isNull())
        painter.drawImage(QPoint((PaintBox1->width() - FPreview.width()) / 2,
                                 (PaintBox1->height() - FPreview.height()) / 2),
                          FPreview);
    // The paint event is handled here, so nothing else paints the box.
    return true;
}

void TJigInstallForm::ShowMessage(TMsgKind kind, const std::string& text) {
    QMessageBox box(this);
    // Errors get their own title and the critical icon; other kinds take the window's title and no
    // icon.
    box.setWindowTitle(kind == TMsgKind::Error ? "Error" : windowTitle());
    box.setIcon(kind == TMsgKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon);
    box.setText(QString::fromStdString(text));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

void TJigInstallForm::ShowPicture(const TMyBitmap* picture) {
    FPreview = QImage();
    if (picture && picture->Width() > 0 && picture->Height() > 0) {
        // Only the width and height of the rectangle are used, as the size to shrink to.
        const TRect place =
            InstallPreviewRect(picture->Width(), picture->Height(), BoxWidth, BoxHeight);
        TMyBitmap small;
        TPackJigsaw::Shrink(*picture, place.Width(), place.Height(), small);
        // This QImage only wraps the bitmap's memory, so copy() takes its own pixels before small
        // is destroyed at the end of the block.
        FPreview = QImage(small.Bits(), small.Width(), small.Height(), small.Stride(),
                          QImage::Format_RGB32)
                       .copy();
    }
    PaintBox1->update();
}

void TJigInstallForm::ShowProgress(const std::string& status, int percent,
                                   const std::string& count) {
    Label1->setText(QString::fromStdString(status));
    ProgressBar1->setValue(percent);
    NumLab->setText(QString::fromStdString(count));
}

// Lets paints, clicks and the Cancel button run while the installer works on this same thread.
void TJigInstallForm::ProcessMessages() {
    QCoreApplication::processEvents();
}

void TJigInstallForm::WaitUntil(int64_t deadlineMs, bool handleMessages) {
    // Re-reads the clock each pass, handling events for up to 20 ms and sleeping up to 10 ms; a
    // deadline already past returns at once, and one 15 ms away gives a 15 ms event slice and a 10
    // ms sleep.
    for (int64_t now = InstallClockMs(); now < deadlineMs; now = InstallClockMs()) {
        const int slice = int(std::min<int64_t>(deadlineMs - now, 20));
        if (handleMessages)
            QCoreApplication::processEvents(QEventLoop::AllEvents, slice);
        QThread::msleep(static_cast<unsigned long>(std::min(slice, 10)));
    }
}

bool TJigInstallForm::DontPause() {
    // Read live from the checkbox, so ticking it during the run counts at the installer's next
    // check.
    return Faster->isChecked();
}

void TJigInstallForm::SetDontPause(bool on) {
    Faster->setChecked(on);
}
