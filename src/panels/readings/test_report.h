#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "panels/framework/commands/command_outcome.h"
#include "panels/framework/poll/poll_readings.h"

// A module's test report: who tested which module when, the bench's test point, the last
// accepted readings with their marks, every command of the session with its outcome and the
// exchange counts. Written as a PDF for people and as JSON for machines, from the same data.
struct ReportItem {
    QString caption;
    QString value;
};

struct ReportData {
    QString panelTitle;
    std::uint8_t address = 0;
    QString model;
    std::vector<ReportItem> ranges;
    QDateTime time;
    QString operatorName;
    std::vector<ReportItem> testPoint;    // empty where the automatic check does not run
    std::optional<PollReadings> readings; // the last accepted, or the last at all
    std::vector<CommandOutcome> commands;
    std::vector<ReportItem> counts;

    QJsonObject toJson() const;
    QString toHtml() const;
};

// Writes `pdfPath` and the JSON beside it (same name, .json); false with *error set when either
// cannot be written.
bool writeReport(const ReportData& data, const QString& pdfPath, QString* error);
QString jsonPathBeside(const QString& pdfPath);
