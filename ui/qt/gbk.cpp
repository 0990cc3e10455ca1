#include "gbk.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>

#include "gbk/gbk.h"

namespace phrasecount::toolkit {
namespace {

// Qt reaches ICU's GBK converter by name only; ICU knows the whole code page, 0x80 (euro)
// included.
constexpr const char* kCodePage = "GBK";

}  // namespace

QString DecodeGbk(std::string_view bytes) {
    if (bytes.empty()) return {};
    QStringDecoder decoder(kCodePage);
    QString text =
        decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // A lead byte at the very end is held back as the start of a character that never
    // comes; flushing with a byte that cannot be a trail byte turns it into U+FFFD.
    const QString tail = decoder.decode(QByteArrayView("\n", 1));
    text += QStringView(tail).chopped(1);
    return text;
}

QString DisplayGbk(std::string_view bytes) {
    const std::string_view shown = GbkPrefix(bytes, kMaxShownBytes);
    if (shown.size() == bytes.size()) return DecodeGbk(bytes);
    return DecodeGbk(shown) + QChar(0x2026);  // …
}

std::string EncodeGbk(QStringView text) {
    if (text.isEmpty()) return {};
    QStringEncoder encoder(kCodePage, QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace phrasecount::toolkit
