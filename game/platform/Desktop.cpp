#include "game/platform/Desktop.h"

#include <QDesktopServices>

namespace {

Desktop::TUrlOpener& Opener() {
    static Desktop::TUrlOpener opener;
    return opener;
}

} // namespace

namespace Desktop {

void SetUrlOpener(TUrlOpener opener) {
    Opener() = std::move(opener);
}

bool OpenUrl(const QUrl& url) {
    if (!url.isValid())
        return false;
    if (Opener())
        return Opener()(url);
    return QDesktopServices::openUrl(url);
}

bool OpenWebAddress(const std::string& address) {
    // There is no browser cache to clear here: the browser fetches afresh.
    return OpenUrl(QUrl::fromUserInput(QString::fromStdString(address)));
}

bool OpenLocalFile(const std::string& path) {
    return OpenUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

} // namespace Desktop
