/*
 * Turns reply bytes into a hex dump with optional texts between bytes, and drives the debug echo
 * box and its byte-count label through EchoBox. The byte count is kept only in the label's text,
 * so showCount in Add mode reads it back and adds to it. showReply sets the count first, then
 * either replaces the box with the dump or extends it.
 */
#include "panels/framework/window/echo_box.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <algorithm>

#include "panels/framework/decoding/number_format.h"

const DumpMarkers& channelGroupMarkers() {
    static const DumpMarkers markers = {{25, QStringLiteral(" 2路=>")},
                                        {49, QStringLiteral(" 3路=>")},
                                        {73, QStringLiteral(" 4路=>")}};
    return markers;
}

QString dumpText(const QByteArray& reply, int count, ByteSpacing spacing,
                 const DumpMarkers& markers) {
    // A negative count dumps nothing, and a count past the reply stops at its last byte: a count
    // of 53 on a 20-byte reply dumps 20 bytes.
    const int shown = std::clamp(count, 0, static_cast<int>(reply.size()));
    QString out;
    for (const auto& [after, marker] : markers) {
        if (after == 0 && shown > 0) {
            out += marker;
        }
    }
    for (int i = 0; i < shown; ++i) {
        const QString hex = numfmt::hexByte(static_cast<std::uint8_t>(reply.at(i)));
        switch (spacing) {
        case ByteSpacing::After:
            out += hex + QLatin1Char(' ');
            break;
        case ByteSpacing::Before:
            out += QLatin1Char(' ') + hex;
            break;
        case ByteSpacing::None:
            out += hex;
            break;
        }
        for (const auto& [after, marker] : markers) {
            // A marker numbered beyond the dumped bytes never appears. With After spacing and
            // markers {{1, " x"}}, the bytes 01 03 give "01  x03 ".
            if (after == i + 1) {
                out += marker;
            }
        }
    }
    return out;
}

EchoBox::EchoBox(QPlainTextEdit* text, QLabel* byteCount, QObject* parent)
    : QObject(parent), m_text(text), m_count(byteCount) {}

QString EchoBox::text() const {
    return m_text->toPlainText();
}

void EchoBox::setText(const QString& text) {
    // Panels that empty the box on every tick would otherwise lay out and repaint it each time.
    if (m_text->toPlainText() != text) {
        m_text->setPlainText(text);
    }
}

void EchoBox::append(const QString& text) {
    setText(this->text() + text);
}

int EchoBox::byteCount() const {
    // A label text that is not a number reads as 0.
    return m_count->text().toInt();
}

void EchoBox::setByteCount(int count) {
    m_count->setText(QString::number(count));
}

void EchoBox::showCount(int received, CountMode mode) {
    setByteCount(mode == CountMode::Add ? byteCount() + received : received);
}

void EchoBox::showReply(const QByteArray& reply, int awaited, const DumpStyle& style) {
    showCount(static_cast<int>(reply.size()), style.countMode);
    const QString dump =
        dumpText(reply, style.count > 0 ? style.count : awaited, style.spacing, style.markers);
    if (style.placement == DumpPlacement::Replace) {
        setText(dump);
    } else {
        append(dump);
    }
}
