/*
 * Turns a stored run back into the ReportData a test report prints. It copies the header fields,
 * splits the ranges string back into name and text pairs, picks one snapshot's readings, keeps the
 * last check per box and copies every command.
 */
#include "records_windows/run_report.h"

using namespace records;

namespace {

PollReadings readingsOf(const SnapshotRecord& snapshot, const RunHeader& header) {
    PollReadings readings;
    readings.time = snapshot.time;
    // The address is cut to 8 bits.
    readings.address = static_cast<std::uint8_t>(header.address);
    readings.model = header.model;
    readings.panelTitle = header.panel;
    for (const ReadingRecord& r : snapshot.readings) {
        FieldReading f;
        f.caption = r.caption;
        f.unit = r.unit;
        f.control = r.control;
        f.text = r.text;
        f.accepted = r.accepted;
        f.passed = r.passed;
        readings.fields.push_back(std::move(f));
    }
    return readings;
}

bool allAccepted(const SnapshotRecord& snapshot) {
    for (const ReadingRecord& r : snapshot.readings) {
        if (!r.accepted) {
            return false;
        }
    }
    return true;
}

} // namespace

ReportData reportOfRun(const RunRecord& run) {
    const RunHeader& h = run.header;
    ReportData data;
    data.panelTitle = h.panel;
    data.address = static_cast<std::uint8_t>(h.address);
    data.model = h.model;
    data.serial = h.serial;
    data.bench = h.bench;
    data.programVersion = h.programVersion;
    // "RngV=10" gives the pair RngV and 10. An entry without '=' keeps its whole text as the name,
    // because left(-1) returns the whole string, and gets an empty text.
    for (const QString& range : h.ranges.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
        const qsizetype at = range.indexOf(u'=');
        data.ranges.push_back({range.left(at), at < 0 ? QString() : range.mid(at + 1)});
    }
    data.time = h.started;
    data.operatorName = h.operatorName;
    // Takes the newest snapshot whose readings were all accepted. Failing that, the newest
    // snapshot is used, and with no snapshots there are no readings.
    for (auto s = run.snapshots.rbegin(); s != run.snapshots.rend() && !data.readings; ++s) {
        if (allAccepted(*s)) {
            data.readings = readingsOf(*s, h);
        }
    }
    if (!data.readings && !run.snapshots.empty()) {
        data.readings = readingsOf(run.snapshots.back(), h);
    }
    for (const CheckRecord& c : run.checks) {
        const ReportCheck check{c.control, c.point, c.expected, c.tolerance, c.shown, c.passed};
        // Matching is by box only, so a later check replaces an earlier one in its first position,
        // even at another point.
        auto known = std::find_if(data.checks.begin(), data.checks.end(),
                                  [&](const ReportCheck& k) { return k.control == c.control; });
        if (known != data.checks.end()) {
            *known = check;
        } else {
            data.checks.push_back(check);
        }
    }
    data.verdict = verdictText(h.verdict);
    for (const CommandRecord& c : run.commands) {
        data.commands.push_back({c.time, c.caption, c.request, c.reply, c.outcome, c.succeeded});
    }
    return data;
}
