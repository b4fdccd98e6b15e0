#pragma once

#include <QObject>
#include <functional>

class QAction;
class QWidget;

// Tools → Import jigsaws...: the import dialogs, from the opening screen only.
class TImportCommand : public QObject {
  public:
    // Claims the window's pending "Import" item.
    TImportCommand(QWidget* window, std::function<bool()> onOpeningScreen,
                   std::function<void()> rebuildOpeningScreen);

    void ImportClick();

    QAction* Item = nullptr;

  private:
    QWidget* FWindow;
    std::function<bool()> FOnOpeningScreen;
    std::function<void()> FRebuild;
};
