#pragma once

#include <QString>

class QLineEdit;
class QWidget;
struct TMailReply;

// What the mailbox windows share: showing a request's reply, the warning
// before a step that cannot be undone, and the edit boxes of the forms.
namespace MailUi {

// Information for a success, an error box for a failure; nothing when the
// reply has no text (a quiet failure, a stopped transfer).
void ShowReply(QWidget* parent, const TMailReply& reply);
void Inform(QWidget* parent, const QString& text);
// A warning with Yes and Cancel; true for Yes.
bool ConfirmWarning(QWidget* parent, const QString& text);
// An edit box of at most maxLength characters; masked for passwords.
QLineEdit* Edit(QWidget* parent, const char* name, int maxLength, bool password = false);

QString Q(const std::string& text);
std::string S(const QString& text);

} // namespace MailUi
