#include "game/widgets/ui/SkinDialog.h"

#include "game/platform/Help.h"
#include "game/widgets/Skin.h"
#include "game/widgets/ui/DialogFit.h"

#include <QKeyEvent>
#include <QPainter>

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

void TSkinDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        HelpBtnClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSkinDialog::showEvent(QShowEvent* event) {
    DialogFit::Fit(*this);
    QDialog::showEvent(event);
}

void TSkinDialog::paintEvent(QPaintEvent* event) {
    if (DialogSkin) {
        QPainter canvas(this);
        DialogSkin->TileBackground(canvas, 0, 0);
    }
    QDialog::paintEvent(event);
}
