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
    const QString typed = QString::fromStdString(address).trimmed();
    // The guess would be "http://"; the game's sites answer over https.
    if (!typed.isEmpty() && !typed.contains("://"))
        return OpenUrl(QUrl("https://" + typed));
    return OpenUrl(QUrl::fromUserInput(typed));
}

QUrl WebPage(const std::string& host, const std::string& path) {
    return QUrl(QString::fromStdString("https://" + host + path), QUrl::StrictMode);
}

bool OpenLocalFile(const std::string& path) {
    return OpenUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

} // namespace Desktop
