#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <optional>
#include <vector>

#include "panels/framework/poll/poll_readings.h"

#include "records/record_writer.h"
#include "records/run_record.h"

class PanelWindow;
struct CheckVerdict;
struct CommandOutcome;

// Who tests what, as the bench knows it when a panel opens.
struct RunContext {
    QString bench;
    QString operatorName;
    QString serial;
    QString programVersion;
};

// Keeps a panel's session as a test run: the run opens with the panel and closes when it goes,
// judged from the automatic check. Readings are kept when they change, at most one snapshot per
// spacing (the last readings of the session always), the check's verdicts when a box's verdict
// at a test point first comes or changes, and every command.
class PanelRecording : public QObject {
    Q_OBJECT
public:
    static constexpr int kSnapshotSpacingMs = 10'000;

    // A child of the panel; it writes through `writer`, which outlives it or takes nothing more.
    PanelRecording(PanelWindow* panel, records::RecordWriter* writer, const RunContext& context);
    ~PanelRecording() override;

    QUuid run() const { return m_run; }

private:
    void onPolled(const PollReadings& readings);
    void onChecked(const CheckVerdict& verdict);
    void onCommand(const CommandOutcome& outcome);

    // What decides whether a poll's readings differ from the last snapshot kept.
    struct KeptText {
        QString control;
        QString text;
        bool accepted = false;
    };
    bool sameAsKept(const PollReadings& readings) const;

    PanelWindow* m_panel;
    QPointer<records::RecordWriter> m_writer;
    QUuid m_run;
    // Compared at every poll, so kept as the poll hands them over: a snapshot is made only of
    // the readings that are stored.
    std::vector<KeptText> m_kept; // of the last snapshot kept
    QDateTime m_storedAt;
    std::optional<PollReadings> m_unsaved; // readings newer than the last kept
    QHash<QString, bool> m_verdicts;       // per box and point, as last kept
};

// The run header a panel's session opens with.
records::RunHeader panelRunHeader(const PanelWindow& panel, const RunContext& context);
// A poll's readings as the records store keeps them.
records::SnapshotRecord snapshotOf(const PollReadings& readings);
records::CommandRecord commandRecordOf(const CommandOutcome& outcome);
