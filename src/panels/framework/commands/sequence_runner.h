#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "link/exchange.h"

class Clock;

// What became of one item (usually a channel) of an automatic procedure.
enum class ItemOutcome { Passed, Failed, Skipped, NotRun };

struct SequenceReport {
    QStringList items;
    std::vector<ItemOutcome> outcomes;
    QStringList notes; // per item, why it failed or was skipped
    bool cancelled = false;
    int reached = -1; // index of the last item started
    QString itemKind; // what an item is ("通道"), empty when the step number says all

    QStringList itemsWith(ItemOutcome outcome) const;
    // One line for the technician: which items passed, failed, were skipped or not run.
    QString summary() const;
    // "第 3/8 步（通道 3）": where the procedure is, or where it stopped or failed.
    QString stepText(int index) const;
    // How the procedure `caption` ended: "自动校准: 完成 8 步", "自动校准: 已停止于第 3/8 步
    // （通道 3）", "自动校准: 失败于第 3/8 步（通道 3）：无应答". `lastFailure` is the reason
    // given when the failed item left no note of its own.
    QString endLine(const QString& caption, const QString& lastFailure = {}) const;
    bool failed() const { return !itemsWith(ItemOutcome::Failed).isEmpty(); }
};

// Runs a multi-step automatic procedure item by item: the body of an item talks to the module
// through its Step, waits on the link's clock, and ends the item with pass, fail, skip or
// retry. Retries are bounded; cancel() stops at once, and so does destroying the runner (give
// it the panel as parent and it stops with its window). No callback of a stopped sequence runs.
class SequenceRunner : public QObject {
    Q_OBJECT
public:
    class Step {
    public:
        int index() const { return m_index; }
        const QString& item() const { return m_item; }
        int attempt() const { return m_attempt; } // 1 for the first try

        void exchange(const ExchangeRequest& request,
                      std::function<void(const ExchangeResult&)> done);
        void pause(int ms, std::function<void()> then);

        void pass(const QString& note = {});
        void fail(const QString& note = {});
        void skip(const QString& note = {});
        // Tries the item again from the start; past the try limit it fails.
        void retry(const QString& note = {});
        // Fails the item and ends the whole sequence: the items after it are not run.
        void stop(const QString& note = {});

    private:
        friend class SequenceRunner;
        Step(SequenceRunner* runner, int generation, int index, QString item, int attempt)
            : m_runner(runner), m_generation(generation), m_index(index), m_item(std::move(item)),
              m_attempt(attempt) {}
        bool live() const;

        SequenceRunner* m_runner;
        int m_generation;
        int m_index;
        QString m_item;
        int m_attempt;
    };

    using Body = std::function<void(Step& step)>;
    using Finished = std::function<void(const SequenceReport& report)>;

    SequenceRunner(Exchange* exchange, Clock* clock, QObject* parent = nullptr);
    ~SequenceRunner() override;

    // `finished` runs once at the end, also after cancel(). `itemKind` names what an item is
    // in the panel's status line.
    void start(const QStringList& items, int maxTries, Body body, Finished finished,
               const QString& itemKind = QStringLiteral("通道"));
    void cancel();
    // Stops without calling `finished`: for a window that is going away, whose report would
    // reach a handler that no longer has anything to show it in.
    void abandon();
    bool running() const { return m_running; }
    // What the traffic log names the exchanges of the steps by, until set again.
    void setSource(const QString& source) { m_source = source; }
    // The report so far.
    const SequenceReport& report() const { return m_report; }

signals:
    void started(const QStringList& items);
    void itemStarted(int index, const QString& item, int attempt);
    // After `finished` has run; not when abandoned.
    void ended(const SequenceReport& report);
    // Every exchange a step made, as it ended (also those of a sequence cancelled meanwhile).
    void exchanged(const ExchangeRequest& request, const ExchangeResult& result);

private:
    void runItem(int index, int attempt);
    void endItem(ItemOutcome outcome, const QString& note);
    void record(ItemOutcome outcome, const QString& note);
    void finish(bool cancelled);

    Exchange* m_exchange;
    Clock* m_clock;
    QStringList m_items;
    int m_maxTries = 1;
    Body m_body;
    Finished m_finished;
    SequenceReport m_report;
    std::vector<std::unique_ptr<Step>> m_steps;
    std::vector<int> m_alarms;
    int m_generation = 0;
    bool m_running = false;
    bool m_abandoning = false;
    QString m_source;
};
