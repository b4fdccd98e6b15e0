#pragma once

#include "game/base/MyBitmap.h"
#include "game/board/GiftWriter.h"
#include "game/shell/GiftOpen.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QTimer;
class QWidget;
class TMusic;

// A gift played in the game window (our gift player, or the game given a
// gift file): while its jigsaw is on the board the giver's skin, board
// colour and music are used and the picture is kept hidden in mystery mode;
// the introduction comes when play starts, the ending message when the
// jigsaw is solved.
class TGiftShow : public QObject {
  public:
    static constexpr int MusicStepMilliseconds = 100;

    // deviceName: the sound device for the music, the default when null.
    explicit TGiftShow(QWidget* window, const char* deviceName = nullptr);
    ~TGiftShow() override;

    // Cuts the gift at path into the jigsaws folder's "Gifts"; path becomes its
    // jigsaw. False after an error box when it cannot be played.
    bool Open(std::string& path);
    // A jigsaw played again later (from the history, say): when it was cut
    // from a gift, that gift's looks are used once it is on the board, all
    // but the introduction, which the friend has seen.
    bool Resume(const std::string& jigsawPath);
    // The jigsaw of the gift just opened (or resumed) is on the board.
    void Started();
    bool HasPending() const { return pending_.has_value(); }
    // The board's jigsaw was solved: the ending message when it is the gift's.
    void Completed(const std::string& jigsawPath);
    // The gift's jigsaw left the board: the music stops and the player's
    // own skin comes back.
    void Ended();

    // The gift being played; null when none.
    const TGiftOpen* Current() const { return current_ ? &*current_ : nullptr; }
    TMusic& Music() { return *music_; }

    // What the window is asked to do. ApplySkin("") puts the player's own
    // skin back.
    std::function<void(const std::string& skinFile)> ApplySkin;
    std::function<void(TColor colour)> SetBoardColour;
    // The player's "Sound" setting: the music follows it.
    std::function<bool()> SoundOn;
    std::function<void(const std::string& text)> SetStatusText;
    // Shows a message of the giver; a modal window by default.
    std::function<void(const std::string& caption, const TGiftMessage& message)> ShowMessage;

  private:
    void StartMusic();
    void ShowIntroductionWhenSeen(int show);
    void MusicStep();
    std::string Caption() const;

    QWidget* window_;
    std::unique_ptr<TMusic> music_;
    QTimer* musicTimer_;
    std::optional<TGiftOpen> pending_, current_;
    bool resumed_ = false;
    int shows_ = 0; // counts the gifts started and ended, so a late introduction knows its gift
};

// The introduction and the ending of a gift as their looks were stored.
TGiftMessage GiftIntroduction(const TGiftTrailer& trailer);
TGiftMessage GiftEnding(const TGiftTrailer& trailer);
