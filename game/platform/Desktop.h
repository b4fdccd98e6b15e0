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
// A web address as typed; one without a scheme ("www.example.org/page")
// is opened over "https://".
bool OpenWebAddress(const std::string& address);
// A page of a web site: "https://" + host + path ("/jigs.htm", or empty
// for the home page).
QUrl WebPage(const std::string& host, const std::string& path);
bool OpenLocalFile(const std::string& path);

} // namespace Desktop
