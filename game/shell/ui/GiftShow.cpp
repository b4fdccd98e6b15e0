/*
 * Plays an opened gift alongside its jigsaw. Open or Resume keep the gift pending; Started makes
 * it current and applies its skin, board colour, music and introduction; Completed shows the
 * ending; Ended undoes the skin and music. The owner sets the callbacks, and each is skipped while
 * it is empty; ShowMessage defaults to a modal message dialog. shows_ changes on every start and
 * end, so a delayed introduction can tell that its gift has gone. A timer drives the music through
 * MusicStep.
 */
#include "game/shell/ui/GiftShow.h"

#include "game/platform/Messages.h"
#include "game/platform/Product.h"
#include "game/shell/ui/GiftMessageDlg.h"
#include "game/sound/Music.h"

#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <filesystem>

namespace {

TGiftMessage Message(const std::string& text, const TGiftFont& font, const std::string& colour,
                     int32_t alignment) {
    TGiftMessage m;
    m.Text = text;
    m.Font = font;
    m.Colour = colour;
    m.Alignment = alignment;
    return m;
}

} // namespace

TGiftMessage GiftIntroduction(const TGiftTrailer& t) {
    return Message(t.IntroText, t.IntroFont, t.IntroColour, t.IntroAlignment);
}

TGiftMessage GiftEnding(const TGiftTrailer& t) {
    return Message(t.EndingText, t.EndingFont, t.EndingColour, t.EndingAlignment);
}

TGiftShow::TGiftShow(QWidget* window, const char* deviceName)
    : QObject(window), window_(window), music_(std::make_unique<TMusic>(deviceName)),
      musicTimer_(new QTimer(this)) {
    musicTimer_->setInterval(MusicStepMilliseconds);
    connect(musicTimer_, &QTimer::timeout, this, [this] { MusicStep(); });
    // Each message is a modal TGiftMessageDlg over the window; replacing ShowMessage changes how
    // both messages are shown.
    ShowMessage = [this](const std::string& caption, const TGiftMessage& message) {
        TGiftMessageDlg dialog(window_, QString::fromStdString(caption), message);
        dialog.exec();
    };
}

TGiftShow::~TGiftShow() = default;

bool TGiftShow::Open(std::string& path) {
    TGiftOpen opened;
    // The gift is unpacked as a jigsaw in the gift jigsaws folder. The caller's path is then
    // replaced with that jigsaw's, so the game opens it instead of the gift file.
    const TFileResult result = OpenGiftAsJigsaw(path, GiftJigsawsFolder(), opened);
    if (!result.Ok()) {
        Messages::Show(TMsgKind::Error, result.Message);
        return false;
    }
    path = opened.JigsawPath;
    pending_ = std::move(opened);
    // A freshly opened gift shows its introduction when it starts.
    resumed_ = false;
    return true;
}

bool TGiftShow::Resume(const std::string& jigsawPath) {
    TGiftOpen opened;
    // Finds the gift behind a jigsaw already unpacked from one; false when the jigsaw came from no
    // gift.
    if (!GiftOfJigsaw(jigsawPath, opened))
        return false;
    pending_ = std::move(opened);
    // A resumed gift gets its skin and music again, but no introduction.
    resumed_ = true;
    return true;
}

void TGiftShow::Started() {
    if (!pending_)
        return;
    // Ends any gift already playing first, so its music and skin are stopped before the new ones
    // are applied; this also moves shows_ on.
    Ended();
    current_ = std::move(pending_);
    // Moving from an optional leaves it holding a moved-from value, so it is reset to mark that
    // nothing is pending.
    pending_.reset();
    const TGiftTrailer& t = current_->Gift.Trailer;
    if (!current_->SkinPath.empty() && ApplySkin)
        ApplySkin(current_->SkinPath);
    if (SetBoardColour)
        SetBoardColour(t.BoardColour & 0xFFFFFF);
    StartMusic();
    if (!t.IntroText.empty() && ShowMessage && !resumed_)
        ShowIntroductionWhenSeen(++shows_);
}

// A gift handed to the game at its start is opened while the window is
// still on its way to the screen: the introduction waits until the board
// can be seen behind it.
void TGiftShow::ShowIntroductionWhenSeen(int show) {
    if (show != shows_ || !current_)
        return; // that gift has gone already
    const QWindow* window = window_ ? window_->windowHandle() : nullptr;
    // Retries every 100 ms while the window is hidden, has no native window yet or is not exposed.
    // With no window at all, the message is shown at once.
    if (window_ && (!window_->isVisible() || !window || !window->isExposed())) {
        QTimer::singleShot(100, this, [this, show] { ShowIntroductionWhenSeen(show); });
        return;
    }
    // Paints the board now, so that it is drawn behind the modal message rather than left blank
    // while the message is open.
    if (window_)
        window_->repaint();
    ShowMessage(Caption(), GiftIntroduction(current_->Gift.Trailer));
}

void TGiftShow::Completed(const std::string& jigsawPath) {
    // Only the completion of the gift's own jigsaw shows the ending; other jigsaws finishing are
    // ignored.
    if (!current_ || jigsawPath != current_->JigsawPath)
        return;
    const TGiftTrailer& t = current_->Gift.Trailer;
    if (!t.EndingText.empty() && ShowMessage)
        ShowMessage(Caption(), GiftEnding(t));
}

void TGiftShow::Ended() {
    ++shows_;
    if (!current_)
        return;
    // The skin is put back, through ApplySkin with an empty path, only when this gift had applied
    // one.
    const bool hadSkin = !current_->SkinPath.empty();
    current_.reset();
    musicTimer_->stop();
    music_->Stop();
    if (hadSkin && ApplySkin)
        ApplySkin({});
}

void TGiftShow::StartMusic() {
    const std::string& file = current_->MusicPath;
    if (file.empty())
        return;
    const std::string extension = std::filesystem::path(file).extension().string();
    std::string why;
    // The extension alone decides whether the music is tried. why holds the reason shown in the
    // status line.
    if (!MusicPlayable(extension, &why)) {
        // Not worth a box the friend can do nothing about.
        if (SetStatusText)
            SetStatusText("The gift's music (" + extension + ") cannot be played: " + why);
        return;
    }
    musicTimer_->start();
    // Starts playing at once instead of waiting for the first tick.
    MusicStep();
}

// The music follows the "Sound" setting: off stops it, on again starts it
// from the beginning.
void TGiftShow::MusicStep() {
    if (!current_)
        return;
    // The timer keeps running while sound is off. When sound comes back on, Playing is false and
    // the file is played again from the start.
    if (SoundOn && !SoundOn()) {
        music_->Stop();
        return;
    }
    if (music_->Playing()) {
        music_->Step();
        return;
    }
    std::string error;
    // A file that fails to play stops the timer, so it is not tried again on every step.
    if (!music_->Play(current_->MusicPath, error)) {
        musicTimer_->stop();
        if (SetStatusText)
            SetStatusText(error);
    }
}

std::string TGiftShow::Caption() const {
    const std::string& title = current_->Gift.Trailer.Title;
    // The gift's title is the caption of both messages; a gift without one shows the product name.
    return title.empty() ? std::string(Product::Name) : title;
}
