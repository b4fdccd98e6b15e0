/*
 * Base of the skinned dialogs: all of them share one skin pointer and tile it under the toolkit's
 * painting before QDialog paints. Each show first grows the dialog through DialogFit, and Help,
 * from the button row or a bare F1, opens the dialog's help context.
 */
#include "game/widgets/ui/SkinDialog.h"

#include "game/platform/Help.h"
#include "game/widgets/Skin.h"
#include "game/widgets/ui/DialogFit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

namespace {

const TSkin* DialogSkin = nullptr;

} // namespace

TSkinDialog::TSkinDialog(QWidget* parent, int helpContext)
    : QDialog(parent), FHelpContext(helpContext) {}

void TSkinDialog::SetSkin(const TSkin* skin) {
    DialogSkin = skin;
}

// A dialog without a page of its own (context 0) opens the contents.
void TSkinDialog::HelpBtnClick() {
    Help::ShowHelp(FHelpContext != 0 ? FHelpContext : 100);
}

QBoxLayout* TSkinDialog::OkCancelHelpRow(QPushButton*& ok, QPushButton*& cancel,
                                         QPushButton*& help) {
    // Each button gets an object name, so it can be found by name with findChild.
    const auto button = [this](const char* caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        return b;
    };
    ok = button("OK", "OKBtn");
    ok->setDefault(true);
    cancel = button("Cancel", "CancelBtn");
    help = button("Help", "HelpBtn");
    // The row has no parent yet; the caller adds it to the dialog's layout, which then owns it.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addWidget(help);
    // accept and reject end the dialog's exec with Accepted or Rejected.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
    return row;
}

void TSkinDialog::keyPressEvent(QKeyEvent* event) {
    // Only a bare F1; with any modifier the key goes to QDialog as usual.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        HelpBtnClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSkinDialog::showEvent(QShowEvent* event) {
    // Runs on every show, before the base handling; Fit never shrinks, so a dialog shown again can
    // only grow.
    DialogFit::Fit(*this);
    QDialog::showEvent(event);
}

void TSkinDialog::paintEvent(QPaintEvent* event) {
    if (DialogSkin) {
        QPainter canvas(this);
        // Tiles from the dialog's own origin, then QDialog paints its widgets over it.
        DialogSkin->TileBackground(canvas, 0, 0);
    }
    QDialog::paintEvent(event);
}
