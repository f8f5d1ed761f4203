#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "panels/framework/commands/command_outcome.h"
#include "panels/framework/poll/poll_readings.h"

// A module's test report, a record a quality engineer signs: who tested which module (serial
// label, bench, program version) when, the bench's test point, the last accepted readings with
// the automatic check's verdict, reference point, tolerance and error beside each checked value,
// the overall verdict, every command of the session with its outcome and the exchange counts.
// Written as a PDF for people and as JSON for machines, from the same data.
struct ReportItem {
    QString caption;
    QString value;
};

// The automatic check's last verdict on a box.
struct ReportCheck {
    QString control;
    QString point;
    std::optional<double> expected;
    std::optional<double> tolerance;
    QString shown;
    bool passed = false;

    // The shown value less the expected one; nullopt where either is missing.
    std::optional<double> error() const;
};

struct ReportCommand {
    QDateTime time;
    QString caption;
    QByteArray request;
    QByteArray reply;
    QString result; // "成功", "无应答" ...
    bool succeeded = false;

    static ReportCommand of(const CommandOutcome& outcome);
};

struct ReportData {
    QString panelTitle;
    std::uint8_t address = 0;
    QString model;
    QString serial;
    QString bench;
    QString programVersion;
    std::vector<ReportItem> ranges;
    QDateTime time;
    QString operatorName;
    std::vector<ReportItem> testPoint;    // empty where the automatic check does not run
    std::optional<PollReadings> readings; // the last accepted, or the last at all
    std::vector<ReportCheck> checks;      // the last verdict on each checked box
    QString verdict;                      // "合格", "不合格" or "—" without a check
    std::vector<ReportCommand> commands;
    std::vector<ReportItem> counts;

    const ReportCheck* checkOf(const QString& control) const;
    QJsonObject toJson() const;
    QString toHtml() const;
};

// Writes `pdfPath` and the JSON beside it (same name, .json); false with *error set when either
// cannot be written.
bool writeReport(const ReportData& data, const QString& pdfPath, QString* error);
QString jsonPathBeside(const QString& pdfPath);
// The font families the report is set in: the Simplified Chinese forms, named explicitly so that
// no other CJK forms are picked for shared code points.
inline constexpr char kReportFont[] = "Noto Sans CJK SC";
inline constexpr char kReportTitleFont[] = "Noto Serif CJK SC";
