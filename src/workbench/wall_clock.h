#pragma once

#include <QDateTime>
#include <QString>

// The one way a time of day is written for people: in windows, recordings and logs alike,
// local time to the millisecond, "2026-03-05 14:07:09.250".
inline QString wallClockText(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}
