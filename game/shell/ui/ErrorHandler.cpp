/*
 * Keeps one process-wide pointer to the installed handler and turns exceptions from event delivery
 * into an OK/Abort box. Deliver runs one delivery and passes anything it throws to
 * HandleException. HandleException shows the box, or the replacement set by SetErrorBox, and calls
 * onAbort_ when the answer is Abort.
 */
#include "game/shell/ui/ErrorHandler.h"

#include "game/platform/Product.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <exception>

namespace {
// Install sets it, and only the handler it points to clears it on destruction. Destroying an
// earlier handler therefore leaves a later installation in place.
TErrorHandler* installed = nullptr;
}

TErrorHandler::TErrorHandler() = default;

TErrorHandler::~TErrorHandler() {
    if (installed == this)
        installed = nullptr;
}

TErrorHandler* TErrorHandler::Installed() {
    return installed;
}

void TErrorHandler::Install() {
    installed = this;
}

QString TErrorHandler::Text(const QString& message) {
    return message + "\n\nPress OK to ignore this.\nPress Abort to close the game.";
}

void TErrorHandler::SetErrorBox(TErrorBox box) {
    box_ = std::move(box);
}

void TErrorHandler::SetOnAbort(std::function<void()> onAbort) {
    onAbort_ = std::move(onAbort);
}

bool TErrorHandler::Deliver(const std::function<bool()>& deliver) {
    try {
        return deliver();
    } catch (const std::exception& error) {
        HandleException(QString::fromUtf8(error.what()));
    } catch (...) {
        HandleException("An unknown error occurred.");
    }
    // After a caught exception the delivery reports true.
    return true;
}

void TErrorHandler::HandleException(const QString& message) {
    // An error raised while the box is already up goes to stderr instead of opening another box.
    if (showing_) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        return;
    }
    showing_ = true;
    const bool abort = ShowErrorBox(Text(message));
    // showing_ is cleared before onAbort_ runs, so an error during the abort path gets a box of
    // its own.
    showing_ = false;
    if (abort && onAbort_)
        onAbort_();
}

bool TErrorHandler::ShowErrorBox(const QString& text) const {
    if (box_)
        return box_(text);
    QMessageBox box(QMessageBox::Critical, Product::Name, text,
                    QMessageBox::Ok | QMessageBox::Abort, QApplication::activeWindow());
    // OK is the default, so pressing Enter ignores the error rather than closing the game.
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Abort;
}
