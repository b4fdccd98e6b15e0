#pragma once

#include "game/shell/ui/MainForm.h"
#include "game/shell/ui/MainHost.h"
#include "tests/support/MessageLog.h"
#include "tests/support/ShellTestSupport.h"

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// The main window over a data folder of its own (a temporary
// XDG_DATA_HOME), shown without the first run's pack installation; the
// game's messages are recorded.
class MainWindowFixture : public ::testing::Test {
  protected:
    void SetUp() override { env.Set("XDG_DATA_HOME", PathOf(temp, "data")); }

    std::unique_ptr<TMainForm> Show() {
        auto form = std::make_unique<TMainForm>(QStringList{"jigsawgame"});
        log.Listen();
        form->FirstRunInstall = false;
        form->show();
        return form;
    }
    // Shown for playing: every question answered Yes, no tray made when a
    // game starts.
    std::unique_ptr<TMainForm> ShowForPlay() {
        auto form = Show();
        form->Host().SetAskBox([](const QString&, TAskButtons) { return TAnswer::Yes; });
        QApplication::processEvents();
        form->Settings().BoxCreate = 0;
        return form;
    }
    // A file of the game's data folder.
    std::string DataFile(const std::string& name) const {
        return PathOf(temp, "data/Tesserama/" + name);
    }

    QTemporaryDir temp;
    TEnvGuard env;
    TMessageLog log;
};
