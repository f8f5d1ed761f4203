/*
 * Builds the report of an item-by-item procedure and drives it. start() resets the report and runs
 * item 0, and each item's body gets a fresh Step. Calling pass, fail, skip or retry on that Step
 * moves on through endItem or runItem, until the index passes the end of the list or finish()
 * runs. Every runItem and finish bumps a generation counter. A Step, and each exchange or alarm
 * callback it schedules, compares its captured generation with the runner's, so leftovers of an
 * ended item or a stopped sequence do nothing.
 */
#include "panels/framework/commands/sequence_runner.h"

#include <algorithm>

#include "link/clock.h"

QStringList SequenceReport::itemsWith(ItemOutcome outcome) const {
    QStringList out;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        if (outcomes[i] == outcome) {
            out << items.value(static_cast<int>(i));
        }
    }
    return out;
}

QString SequenceReport::summary() const {
    // The groups appear in this fixed order and empty groups are left out, so two passed items and
    // one not run give "通过: A B; 未执行: C".
    const std::pair<ItemOutcome, QString> groups[] = {
        {ItemOutcome::Passed, QStringLiteral("通过: ")},
        {ItemOutcome::Failed, QStringLiteral("失败: ")},
        {ItemOutcome::Skipped, QStringLiteral("跳过: ")},
        {ItemOutcome::NotRun, QStringLiteral("未执行: ")},
    };
    QStringList parts;
    if (cancelled) {
        parts << QStringLiteral("已取消");
    }
    for (const auto& [outcome, caption] : groups) {
        const QStringList names = itemsWith(outcome);
        if (!names.isEmpty()) {
            parts << caption + names.join(QLatin1Char(' '));
        }
    }
    return parts.join(QStringLiteral("; "));
}

QString SequenceReport::stepText(int index) const {
    QString text = QStringLiteral("第 %1/%2 步").arg(index + 1).arg(items.size());
    // The item name is added only for an index inside the list, so stepText(-1) gives the bare "第
    // 0/N 步".
    if (!itemKind.isEmpty() && index >= 0 && index < items.size()) {
        text += QStringLiteral("（%1 %2）").arg(itemKind, items.at(index));
    }
    return text;
}

QString SequenceReport::endLine(const QString& caption, const QString& lastFailure) const {
    const QString head = caption + QStringLiteral(": ");
    // The first failed item decides the line, even when later items also failed or the sequence
    // was cancelled.
    const auto firstFailed = std::find(outcomes.begin(), outcomes.end(), ItemOutcome::Failed);
    if (firstFailed != outcomes.end()) {
        const int index = static_cast<int>(firstFailed - outcomes.begin());
        QString reason = notes.value(index);
        // The item's own note wins, and lastFailure fills in only when that note is empty. With
        // neither, the reason part is left out.
        if (reason.isEmpty()) {
            reason = lastFailure;
        }
        QString line = head + QStringLiteral("失败于") + stepText(index);
        if (!reason.isEmpty()) {
            line += QStringLiteral("：") + reason;
        }
        return line + QStringLiteral("（") + summary() + QStringLiteral("）");
    }
    if (cancelled) {
        // reached stays -1 when no item started, so it is clamped to 0 and the line still names
        // step 1.
        return head + QStringLiteral("已停止于") + stepText(std::max(reached, 0)) +
               QStringLiteral("（") + summary() + QStringLiteral("）");
    }
    QString line = head + QStringLiteral("完成 %1 步").arg(items.size());
    const QStringList skipped = itemsWith(ItemOutcome::Skipped);
    if (!skipped.isEmpty()) {
        line += QStringLiteral("（跳过: ") + skipped.join(QLatin1Char(' ')) + QStringLiteral("）");
    }
    return line;
}

bool SequenceRunner::Step::live() const {
    // A step is live only while the sequence runs and nothing (a next item, a retry or finish) has
    // bumped the generation since the step was made.
    return m_runner->m_running && m_runner->m_generation == m_generation;
}

void SequenceRunner::Step::exchange(const ExchangeRequest& request,
                                    std::function<void(const ExchangeResult&)> done) {
    if (!live()) {
        return;
    }
    SequenceRunner* runner = m_runner;
    const int generation = m_generation;
    // The request is copied, so an empty source takes the runner's default while the exchanged
    // signal still carries the caller's request.
    ExchangeRequest sent = request;
    if (sent.source.isEmpty()) {
        sent.source = runner->m_source;
    }
    // The signal fires for every exchange that ends, but done runs only while the same item
    // attempt is still current.
    runner->m_exchange->submit(sent, runner,
                               [runner, generation, request, done](const ExchangeResult& result) {
                                   emit runner->exchanged(request, result);
                                   if (runner->m_running && runner->m_generation == generation) {
                                       done(result);
                                   }
                               });
}

void SequenceRunner::Step::pause(int ms, std::function<void()> then) {
    if (!live()) {
        return;
    }
    SequenceRunner* runner = m_runner;
    const int generation = m_generation;
    // The alarm id is kept so that finish() can cancel the alarm. The callback checks the
    // generation again in case the item moved on before it fired.
    runner->m_alarms.push_back(runner->m_clock->after(ms, runner, [runner, generation, then] {
        if (runner->m_running && runner->m_generation == generation) {
            then();
        }
    }));
}

void SequenceRunner::Step::pass(const QString& note) {
    if (live()) {
        m_runner->endItem(ItemOutcome::Passed, note);
    }
}

void SequenceRunner::Step::fail(const QString& note) {
    if (live()) {
        m_runner->endItem(ItemOutcome::Failed, note);
    }
}

void SequenceRunner::Step::skip(const QString& note) {
    if (live()) {
        m_runner->endItem(ItemOutcome::Skipped, note);
    }
}

void SequenceRunner::Step::retry(const QString& note) {
    if (!live()) {
        return;
    }
    // Attempts count from 1. With maxTries 3, the first two retries run the item again and a retry
    // on attempt 3 fails it.
    if (m_attempt >= m_runner->m_maxTries) {
        m_runner->endItem(ItemOutcome::Failed, note);
        return;
    }
    m_runner->runItem(m_index, m_attempt + 1);
}

void SequenceRunner::Step::stop(const QString& note) {
    if (live()) {
        // This only records the outcome, so no next item starts and the later items keep NotRun in
        // the report.
        m_runner->record(ItemOutcome::Failed, note);
        m_runner->finish(false);
    }
}

SequenceRunner::SequenceRunner(Exchange* exchange, Clock* clock, QObject* parent)
    : QObject(parent), m_exchange(exchange), m_clock(clock) {}

SequenceRunner::~SequenceRunner() {
    m_running = false;
    m_exchange->dropRequestsOf(this);
}

void SequenceRunner::start(const QStringList& items, int maxTries, Body body, Finished finished,
                           const QString& itemKind) {
    // A running sequence is first finished as cancelled, so its finished callback and ended signal
    // run before the new state replaces them.
    cancel();
    m_items = items;
    // A maxTries below 1 is raised to 1, so each item gets at least one attempt.
    m_maxTries = std::max(1, maxTries);
    m_body = std::move(body);
    m_finished = std::move(finished);
    m_report = {};
    m_report.items = items;
    m_report.outcomes.assign(static_cast<std::size_t>(items.size()), ItemOutcome::NotRun);
    m_report.notes = QStringList(items.size(), QString());
    m_report.itemKind = itemKind;
    m_steps.clear();
    m_running = true;
    emit started(items);
    runItem(0, 1);
}

void SequenceRunner::cancel() {
    if (m_running) {
        finish(true);
    }
}

void SequenceRunner::abandon() {
    // Clearing the handler and setting the flag around cancel() keeps finish() from calling the
    // handler or emitting ended.
    m_finished = nullptr;
    m_abandoning = true;
    cancel();
    m_abandoning = false;
}

void SequenceRunner::runItem(int index, int attempt) {
    ++m_generation;
    if (index >= m_items.size()) {
        finish(false);
        return;
    }
    // Steps live as long as the sequence, so a body may still read its step after ending it.
    m_steps.emplace_back(new Step(this, m_generation, index, m_items.at(index), attempt));
    Step& step = *m_steps.back();
    m_report.reached = index;
    emit itemStarted(index, step.item(), attempt);
    // The body runs synchronously. If it ends the item at once, runItem recurses into the next
    // item before returning.
    m_body(step);
}

void SequenceRunner::record(ItemOutcome outcome, const QString& note) {
    const int index = m_steps.back()->index();
    m_report.outcomes[static_cast<std::size_t>(index)] = outcome;
    m_report.notes[index] = note;
}

void SequenceRunner::endItem(ItemOutcome outcome, const QString& note) {
    record(outcome, note);
    runItem(m_steps.back()->index() + 1, 1);
}

void SequenceRunner::finish(bool cancelled) {
    ++m_generation;
    m_running = false;
    for (int alarm : m_alarms) {
        m_clock->cancel(alarm);
    }
    m_alarms.clear();
    m_exchange->dropRequestsOf(this);
    m_report.cancelled = cancelled;
    // The handler is moved out and cleared first, so it runs at most once even if it starts a new
    // sequence. The report is copied because such a start resets m_report.
    Finished finished = std::move(m_finished);
    m_finished = nullptr;
    const SequenceReport report = m_report;
    if (finished) {
        finished(report);
    }
    if (!m_abandoning) {
        emit ended(report);
    }
}
