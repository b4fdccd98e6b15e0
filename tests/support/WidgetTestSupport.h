#pragma once

// Helpers for tests that drive menus and modal dialogs of real windows.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QString>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// The item of a menu or of one of its sub-menus with that object name.
inline QAction* FindItem(QMenu* menu, const QString& name) {
    for (QAction* item : menu->actions()) {
        if (item->objectName() == name)
            return item;
        if (item->menu())
            if (QAction* found = FindItem(item->menu(), name))
                return found;
    }
    return nullptr;
}

// Runs act on the next modal dialog once its event loop runs.
template <class TDialog> void WhenModal(std::function<void(TDialog&)> act) {
    QTimer::singleShot(0, [act] {
        auto* typed = dynamic_cast<TDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(typed, nullptr);
        act(*typed);
    });
}
