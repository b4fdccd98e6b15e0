/*
 * Builds the shared end-of-game layout inside the given dialog. The picture sits at the left, with
 * the title above the stretching status label to its right. Two stretches centre the button below.
 * The button becomes the default and accepts the dialog; the status label is returned for the
 * caller to fill.
 */
#include "game/shell/ui/EndOfGameLayout.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QLabel* LayEndOfGame(QDialog& dialog, QWidget* picture, QWidget* title, QPushButton* button) {
    auto* status = new QLabel(&dialog);
    status->setObjectName("JigStatus");
    status->setWordWrap(true);
    // Plain text, so the board's account is never read as markup.
    status->setTextFormat(Qt::PlainText);
    status->setMinimumWidth(260);
    button->setObjectName("OKButton");
    button->setDefault(true);
    auto* words = new QVBoxLayout;
    words->addWidget(title);
    // Stretch 1 gives any extra height to the status label, keeping the title at the top.
    words->addWidget(status, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(picture);
    row->addLayout(words);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(row);
    layout->addLayout(buttons);
    QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
    return status;
}
