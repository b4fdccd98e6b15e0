#include "game/shell/ShownText.h"

#include "game/install/CodePage.h"

#include <QStringDecoder>

bool IsValidUtf8(const std::string& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return !decoder.hasError();
}

std::string ShownText(const std::string& bytes) {
    return IsValidUtf8(bytes) ? bytes : CodePage::Cp1252ToUtf8(bytes);
}
