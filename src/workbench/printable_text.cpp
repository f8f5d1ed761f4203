/*
 * Scans for the first control or format character and returns the text untouched when there is
 * none. Otherwise it copies the rest, writing each such character as a hex escape.
 */
#include "workbench/printable_text.h"

namespace {

bool actsOnItsOwn(QChar c) {
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

} // namespace

QString printableText(const QString& text) {
    qsizetype first = 0;
    while (first < text.size() && !actsOnItsOwn(text.at(first))) {
        ++first;
    }
    if (first == text.size()) {
        return text; // the common case: nothing to write out
    }
    QString out = text.left(first);
    for (qsizetype i = first; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!actsOnItsOwn(c)) {
            out += c;
        } else if (c.unicode() < 0x100) {
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            out += QStringLiteral("\\u{%1}").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        }
    }
    return out;
}
