/*
 * Formats the debug echo of a read. The request frame is shown with its address in hexadecimal and
 * the next four bytes in decimal. The start of the reply is shown in hexadecimal.
 */
#include "panels/temperature/read_echo.h"

#include <QStringList>
#include <algorithm>

#include "link/modbus_frame.h"
#include "panels/framework/decoding/number_format.h"

namespace read_echo {

namespace {

const QString kEchoBlank = QStringLiteral(" ");

using modbus::byteAt;

} // namespace

QString request(const QString& caption, const QByteArray& frame) {
    QStringList decimals;
    // Stops at the end of the frame, so a three-byte frame gives only two decimals.
    for (int i = 1; i <= 4 && i < frame.size(); ++i) {
        decimals << numfmt::signColumn(byteAt(frame, i));
    }
    QString echo = caption + (frame.isEmpty() ? QString() : numfmt::hexCell(byteAt(frame, 0))) +
                   kEchoBlank + decimals.join(kEchoBlank) + kEchoBlank;
    for (int i = 5; i < frame.size(); ++i) {
        echo += numfmt::hexCell(byteAt(frame, i)) + kEchoBlank;
    }
    return echo;
}

QString reply(const QByteArray& reply, int count) {
    return numfmt::hexBytes(QByteArrayView(reply).first(std::min<qsizetype>(count, reply.size())),
                            numfmt::HexSeparator::After);
}

} // namespace read_echo
