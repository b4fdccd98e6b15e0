/*
 * Small helpers shared by the mailbox dialogs for string conversion, message boxes and edit boxes.
 */
#include "game/online/ui/MailUi.h"

#include "game/online/MailBox.h"

#include <QLineEdit>
#include <QMessageBox>

namespace MailUi {

QString Q(const std::string& text) {
    // fromStdString and toStdString convert through UTF-8, so the two helpers are inverses for
    // valid UTF-8 text.
    return QString::fromStdString(text);
}
std::string S(const QString& text) {
    return text.toStdString();
}

void ShowReply(QWidget* parent, const TMailReply& reply) {
    if (reply.Message.empty())
        return;
    if (reply.Ok)
        QMessageBox::information(parent, "Information", Q(reply.Message));
    else
        QMessageBox::critical(parent, "Error", Q(reply.Message));
}

void Inform(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, "Information", text);
}

bool ConfirmWarning(QWidget* parent, const QString& text) {
    // Cancel is the default button, so pressing Enter does not confirm the step.
    return QMessageBox::warning(parent, "Warning", text, QMessageBox::Yes | QMessageBox::Cancel,
                                QMessageBox::Cancel) == QMessageBox::Yes;
}

QLineEdit* Edit(QWidget* parent, const char* name, int maxLength, bool password) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    // Password mode masks the characters as they are typed; maxLength limits what the player can
    // enter.
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace MailUi
