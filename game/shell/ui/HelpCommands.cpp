/*
 * Ties the window's Help and Internet menu items, the F1 key and three speed-bar buttons to the
 * help pages and the product web site. ClaimHelpItems and ClaimButtons take over items and buttons
 * that the window already has, found by object name. AddOnlineMenu adds the two web actions to the
 * menu it is given. Every help request passes through ShowHelp, which the HelpBlocked hook can
 * refuse. Each web page opens through OpenPage, which first asks the Ask hook when one is set.
 */
#include "game/shell/ui/HelpCommands.h"

#include "game/platform/Desktop.h"
#include "game/platform/Help.h"
#include "game/platform/Product.h"
#include "game/shell/ui/MainMenu.h"
#include "game/shell/ui/SpeedBar.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QWidget>

THelpCommands::THelpCommands(QWidget* window, std::string webHost)
    : window_(window), webHost_(std::move(webHost)) {}

void THelpCommands::AddOnlineMenu(QMenu* menu) {
    WebLink = menu->addAction(QString("Visit %1").arg(QString::fromStdString(webHost_)));
    WebLink->setObjectName("WebLink");
    // The window is the connection's context object, so the connection is dropped when the window
    // is destroyed.
    QObject::connect(WebLink, &QAction::triggered, window_, [this] { WebLinkClick(); });
    JigSearch = menu->addAction("&Search for more jigsaws...");
    JigSearch->setObjectName("JigSearch");
    QObject::connect(JigSearch, &QAction::triggered, window_, [this] { JigSearchClick(); });
    menu->addSeparator();
    AddPendingItem(menu, "ChkUpdate", "&Check for program updates...");
    AddPendingItem(menu, "ChkMailbox", "Check my jigsaw &mailbox...");
}

void THelpCommands::ClaimHelpItems() {
    // Claims the named item and makes its trigger open the given context; Help Search and What's
    // New both open the contents page.
    const auto help = [this](const char* name, int context) {
        QObject::connect(ClaimItem(window_, name), &QAction::triggered, window_,
                         [this, context] { ShowHelp(context); });
    };
    help("HelpSearchItem", ContentsContext);
    help("WhatsNewItem", ContentsContext);
    help("HelpFAQ", FaqContext);
    // F1 anywhere in the window that no dialog answers first.
    auto* f1 = new QAction(window_);
    f1->setObjectName("HelpKey");
    f1->setShortcut(Qt::Key_F1);
    // With WindowShortcut the key works while focus is anywhere inside the window.
    f1->setShortcutContext(Qt::WindowShortcut);
    window_->addAction(f1);
    QObject::connect(f1, &QAction::triggered, window_, [this] { ShowHelp(ContentsContext); });
}

void THelpCommands::ClaimButtons() {
    // Each button is claimed by name and paired by SameAsItem with the menu item of the same
    // command.
    SameAsItem(window_, ClaimButton(window_, "SpeedSize"), "PieceSize");
    SameAsItem(window_, ClaimButton(window_, "SpeedHint"), "Hint1");
    SameAsItem(window_, ClaimButton(window_, "SpeedHelp"), "HelpQuickItem");
}

void THelpCommands::ShowHelp(int context) const {
    // With no HelpBlocked hook, help is always shown; when the hook answers true, the request is
    // dropped without a message.
    if (HelpBlocked && HelpBlocked())
        return;
    Help::ShowHelp(context);
}

void THelpCommands::WebLinkClick() const {
    OpenPage(std::string("Press 'Yes' to visit the ") + Product::Name + " web site.", "");
}

void THelpCommands::JigSearchClick() const {
    // This is the same as WebLinkClick, except that SearchPath is passed as the page's path.
    OpenPage(std::string("Press 'Yes' to search for more jigsaws at the ") + Product::Name +
                 " web site.",
             SearchPath);
}

void THelpCommands::OpenPage(const std::string& question, const std::string& path) const {
    // With no Ask hook the page opens without a question; a No answer opens nothing.
    if (Ask && !Ask(question))
        return;
    Desktop::OpenUrl(Desktop::WebPage(webHost_, path));
}
