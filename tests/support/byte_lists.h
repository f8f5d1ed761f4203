#pragma once

#include <QByteArray>
#include <initializer_list>

// Bytes written out in a test: bytes({0x01, 0x03}) or hex("0103").
inline QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) {
        out.append(static_cast<char>(v));
    }
    return out;
}

inline QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}
