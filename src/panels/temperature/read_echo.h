#pragma once

#include <QByteArray>
#include <QString>

// The debug-box texts of the temperature and resistance panels' reads.
namespace read_echo {

// " >>读温度:1  3  0  0  0 10 C5 CD ": the caption, the address in hexadecimal, request bytes 2
// to 5 in sign-column decimal, the rest in hexadecimal, each followed by a blank.
QString request(const QString& caption, const QByteArray& frame);

// The first `count` reply bytes (never more than arrived) as two-digit cells, each followed by
// a blank.
QString reply(const QByteArray& reply, int count);

} // namespace read_echo
