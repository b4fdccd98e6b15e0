#pragma once

#include <QUrl>
#include <functional>
#include <string>

// The desktop's "open this" service: web addresses in the default browser,
// files and folders in their usual programs.
namespace Desktop {

// Returns whether the desktop accepted the request.
using TUrlOpener = std::function<bool(const QUrl&)>;

// Replaces how addresses are opened (tests watch instead of starting a
// browser); an empty opener restores the desktop's own.
void SetUrlOpener(TUrlOpener opener);

bool OpenUrl(const QUrl& url);
// A web address as typed ("www.example.org/page" gets "http://").
bool OpenWebAddress(const std::string& address);
bool OpenLocalFile(const std::string& path);

} // namespace Desktop
