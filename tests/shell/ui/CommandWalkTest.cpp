#include "game/shell/ui/MainMenu.h"
#include "tests/support/MainWindowFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <set>

namespace {

// Items laid in their places that have no command of their own.
const std::set<QString> LaterCommands = {
    "Restart1", // hidden, and by design does nothing
};

// Reads how many receivers a signal has, which QObject keeps protected.
struct TSignalPeek : QObject {
    static int Receivers(const QObject* object, const char* signal) {
        constexpr auto count = &TSignalPeek::receivers;
        return (object->*count)(signal);
    }
};

bool Pending(const QObject* object) {
    return object->property(PendingProperty).toBool();
}

} // namespace

using CommandWalk = MainWindowFixture;

// Every named item of every menu, popup and the toolbar either runs a
// command or is one of the few left for later work.
TEST_F(CommandWalk, EveryMenuItemAndToolbarButtonHasItsCommand) {
    auto form = Show();
    QApplication::processEvents();
    ASSERT_TRUE(form->Ready());

    std::set<QString> later;
    int items = 0;
    for (QAction* item : form->findChildren<QAction*>()) {
        if (item->objectName().isEmpty() || item->isSeparator() || item->menu())
            continue;
        ++items;
        if (Pending(item)) {
            later.insert(item->objectName());
            continue;
        }
        const int receivers = TSignalPeek::Receivers(item, SIGNAL(triggered(bool))) +
                              TSignalPeek::Receivers(item, SIGNAL(toggled(bool)));
        EXPECT_GT(receivers, 0) << "item " << item->objectName().toStdString();
    }
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        if (!button->objectName().startsWith("Speed"))
            continue;
        ++items;
        if (Pending(button)) {
            later.insert(button->objectName());
            continue;
        }
        EXPECT_GT(TSignalPeek::Receivers(button, SIGNAL(clicked(bool))) +
                      TSignalPeek::Receivers(button, SIGNAL(toggled(bool))),
                  0)
            << "button " << button->objectName().toStdString();
    }
    EXPECT_GT(items, 100);
    for (const QString& name : later)
        EXPECT_TRUE(LaterCommands.count(name)) << "pending: " << name.toStdString();
}
