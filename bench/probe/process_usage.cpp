/*
 * Reads what the operating system counts for this process: processor time from getrusage, as user
 * plus system time, and memory figures taken out of /proc/self/status by field name. Each memory
 * reader returns 0 when the file cannot be opened or the field is not found.
 */
#include "process_usage.h"

#include <QFile>
#include <QRegularExpression>
#include <sys/resource.h>

namespace usage {

double cpuSeconds() {
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(self.ru_utime) + seconds(self.ru_stime);
}

namespace {

long statusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // For "VmRSS" this matches a line such as "VmRSS:   51234 kB" and captures the number.
    const QRegularExpression line(QStringLiteral("%1:\\s*(\\d+)\\s*kB").arg(QLatin1String(field)));
    const auto match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLong() : 0;
}

} // namespace

long residentKb() {
    return statusKb("VmRSS");
}

long peakResidentKb() {
    return statusKb("VmHWM");
}

} // namespace usage
