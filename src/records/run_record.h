#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

// A test run as the records store keeps it: one module on one bench, from the moment its panel
// (or a qxctl command, or a production run) opened on it until it closed, with everything that
// happened in between in the order it happened. Plain values: the store knows no panel.
namespace records {

// The run's overall verdict. Open while the run is being written; None for a closed run that
// the automatic check never judged.
enum class RunVerdict { Open, Pass, Fail, None, Aborted };

QString verdictKey(RunVerdict verdict); // "open", "pass", "fail", "none", "aborted"
std::optional<RunVerdict> verdictFromKey(const QString& key); // nullopt for an unknown key
QString verdictText(RunVerdict verdict); // "进行中", "合格", "不合格", "—", "中止"

struct RunHeader {
    QUuid id; // the run's key everywhere; a null id is given a new one when the run opens
    QString bench;
    QString programVersion;
    QString operatorName;
    int address = 0;
    QString model;
    QString bank;   // the identification bank, "0x0050" or "0x00F0"
    QString ranges; // the ranges in force, as "电压量程=100 V; 电流量程=5 A"
    QString serial; // the serial or batch label the operator typed or scanned
    QString panel;  // the window or command the run was made with
    QDateTime started;
    QDateTime ended; // invalid while the run is open
    RunVerdict verdict = RunVerdict::Open;
};

// One box of a readings snapshot.
struct ReadingRecord {
    QString control;
    QString caption;
    QString unit;
    QString text;
    std::optional<double> number;
    QString kind; // "measurement", "status" or "input"; "" where the panel did not say
    bool accepted = false;
    std::optional<bool> passed;
    bool operator==(const ReadingRecord&) const = default;
};

// Every event of a run carries its place in the run (seq, from 1, shared by all kinds), so the
// run reads back in the order it happened and a second copy of an event is recognised.
struct SnapshotRecord {
    int seq = 0;
    QDateTime time;
    std::vector<ReadingRecord> readings;
    bool operator==(const SnapshotRecord&) const = default;
};

struct CheckRecord {
    int seq = 0;
    QDateTime time;
    QString control;
    QString caption;
    QString point; // the test point the check judged against, "100 %"; "" where none
    std::optional<double> expected;
    QString shown;
    std::optional<double> tolerance; // allowed deviation either side of expected
    bool passed = false;
    bool operator==(const CheckRecord&) const = default;
};

struct CommandRecord {
    int seq = 0;
    QDateTime time;
    QString caption;
    QByteArray request;
    QByteArray reply;
    QString outcome; // "成功", "无应答", "异常 (02 非法数据地址)" ...
    bool succeeded = false;
    bool operator==(const CommandRecord&) const = default;
};

// A step of a production run: what it did and how it ended.
struct StepRecord {
    int seq = 0;
    QDateTime time;
    QString name;
    QString outcome;
    QString detail;
    bool passed = false;
    bool operator==(const StepRecord&) const = default;
};

// A whole run as read back.
struct RunRecord {
    RunHeader header;
    std::vector<SnapshotRecord> snapshots;
    std::vector<CheckRecord> checks;
    std::vector<CommandRecord> commands;
    std::vector<StepRecord> steps;
};

} // namespace records
