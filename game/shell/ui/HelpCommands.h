#pragma once

#include <functional>
#include <string>

class QAction;
class QMenu;
class QWidget;

// The Help and Internet menus: the help pages ("Help Contents", "What's
// New?", the questions page and F1 for the window), the product web site
// and its page of more jigsaws, and the toolbar buttons that share these
// and the play commands (piece size, hint, quick help).
class THelpCommands {
  public:
    // Help contexts of the main window's own commands.
    static constexpr int ContentsContext = 100;
    static constexpr int FaqContext = 106;
    // Shown once at the first start after an update.
    static constexpr int UpgradeContext = 54;
    static constexpr const char* SearchPath = "/jigs.htm";

    THelpCommands(QWidget* window, std::string webHost);

    // Fills the Internet menu; claims the Help menu's items and the toolbar
    // buttons (the menus and the toolbar must exist).
    void AddOnlineMenu(QMenu* menu);
    void ClaimHelpItems();
    void ClaimButtons();

    // A Yes/No question; true for Yes.
    std::function<bool(const std::string& text)> Ask;
    // Help is not given while the board's hint flashes.
    std::function<bool()> HelpBlocked;

    void ShowHelp(int context) const;
    // "Visit %s" and "&Search for more jigsaws...": asked, then opened.
    void WebLinkClick() const;
    void JigSearchClick() const;

    QAction* WebLink = nullptr;
    QAction* JigSearch = nullptr;

  private:
    void OpenPage(const std::string& question, const std::string& path) const;

    QWidget* window_;
    std::string webHost_;
};
