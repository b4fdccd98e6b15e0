/*
 * Builds the main window's eight top-level menus and the pending items that other classes later
 * claim by object name. AddPendingItem lays an item in place, disabled and flagged through
 * PendingProperty. ClaimItem or ClaimButton finds it under the window, clears the flag and enables
 * it. An item can be claimed only once, since a second claim finds the flag already false and
 * fails the assertion.
 */
#include "game/shell/ui/MainMenu.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <cassert>

namespace {

QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(name);
    return menu;
}

} // namespace

// The order of these calls is the order on the menu bar, and the object names let other classes
// find each menu.
TMainMenu::TMainMenu(QMenuBar* bar) {
    FileMenu = AddMenu(bar, "FileMenu", "&File");
    ViewMenu = AddMenu(bar, "ViewMenu", "&View");
    ToolMenu = AddMenu(bar, "ToolMenu", "&Tools");
    TrayMenu = AddMenu(bar, "TrayMenu", "T&rays");
    OptionsMenu = AddMenu(bar, "OptionMenu", "&Options");
    CheatMenu = AddMenu(bar, "CheatMenu", "&Cheat");
    Online = AddMenu(bar, "Online", "&Internet");
    HelpMenu = AddMenu(bar, "HelpMenu", "&Help");
}

void TMainMenu::AddToolItems() {
    ToolMenu->addSeparator();
    AddPendingItem(ToolMenu, "DemoItem", "&Demo...");
    AddPendingItem(ToolMenu, "MoreTips", "&Jigsaw tips...");
    ToolMenu->addSeparator();
    AddPendingItem(ToolMenu, "Screensaver", "&Screensaver...");
    AddPendingItem(ToolMenu, "Wallpaper", "&Wallpaper...");
    // Claiming only enables an item, so Restart1 and the other hidden items stay hidden until
    // their owner shows them.
    AddPendingItem(ToolMenu, "Restart1", "Re&start...")->setVisible(false);
    ToolMenu->addSeparator();
    AddPendingItem(ToolMenu, "Reinstall", "Reinstall jigsaws...");
    AddPendingItem(ToolMenu, "Import", "Import jigsaws...");
}

void TMainMenu::AddHelpItems() {
    AddPendingItem(HelpMenu, "HelpSearchItem", "&Help Contents");
    AddPendingItem(HelpMenu, "WhatsNewItem", "&What's New?")->setVisible(false);
    AddPendingItem(HelpMenu, "HelpFAQ", "&Frequently Asked Questions");
    AddPendingItem(HelpMenu, "HelpQuickItem", "&Quick Help!");
    HelpMenu->addSeparator();
    AddPendingItem(HelpMenu, "HelpAboutJigItem", "About this &Jigsaw...")->setVisible(false);
    AddPendingItem(HelpMenu, "HelpAboutItem", "&About...");
}

QAction* AddPendingItem(QMenu* menu, const QString& name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    item->setEnabled(false);
    item->setProperty(PendingProperty, true);
    return item;
}

QAction* ClaimItem(QWidget* window, const QString& name) {
    // findChild searches recursively, so the item is found only if its menu lies somewhere under
    // window.
    auto* item = window->findChild<QAction*>(name);
    assert(item && item->property(PendingProperty).toBool());
    item->setProperty(PendingProperty, false);
    item->setEnabled(true);
    return item;
}

QAbstractButton* ClaimButton(QWidget* window, const QString& name) {
    auto* button = window->findChild<QAbstractButton*>(name);
    assert(button && button->property(PendingProperty).toBool());
    button->setProperty(PendingProperty, false);
    button->setEnabled(true);
    return button;
}
