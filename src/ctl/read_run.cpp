/*
 * Identifies one module, builds the panel its model code opens on a private workbench and app
 * state, and turns each poll tick of that panel into printed lines, or into one JSON document at
 * the end. start hands identification either to openPanel or straight to end. openPanel fills the
 * state as the main window would, picks a reading mode and arms a watchdog. onPolled counts the
 * ticks and re-arms the watchdog until the asked count is reached. end stops the timer, closes the
 * panel and emits finished with the status.
 */
#include "ctl/read_run.h"

#include <QJsonObject>
#include <QTimer>

#include "ctl/ctl_options.h"
#include "ctl/ctl_output.h"
#include "ctl/exchange_report.h"
#include "ctl/module_identification.h"
#include "discovery/identification.h"
#include "link/exchange.h"
#include "link/link.h"
#include "link/standard_requests.h"
#include "panels/framework/poll/poll_readings.h"
#include "panels/framework/window/panel_window.h"
#include "panels/panel_catalog.h"
#include "records_windows/panel_recording.h"
#include "shell/model_table.h"
#include "workbench/printable_text.h"

namespace {

// A tick takes at most its blocks' time limits; a panel that shows nothing for this long beyond
// its interval is not polling at all.
constexpr int kSilentPanelMs = 60'000;

// ISO 8601 with the offset from UTC, so that polls compare across machines.
QString isoTime(const QDateTime& time) {
    // Re-expressing the time at its own offset gives it a fixed offset from UTC, which the ISO
    // text then carries. The instant itself is unchanged, and milliseconds are kept.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QJsonObject pollJson(const PollReadings& readings) {
    QJsonArray fields;
    for (const FieldReading& field : readings.fields) {
        // A field with no numeric value writes null for "number" rather than dropping the key, so
        // every field object has the same keys.
        const auto number = field.value();
        fields.append(QJsonObject{
            {QStringLiteral("caption"), field.caption},
            {QStringLiteral("kind"), kindName(field.kind)},
            {QStringLiteral("text"), field.text},
            {QStringLiteral("number"), number ? QJsonValue(*number) : QJsonValue()},
            {QStringLiteral("unit"), field.unit},
            {QStringLiteral("control"), field.control},
            {QStringLiteral("accepted"), field.accepted},
        });
    }
    return {{QStringLiteral("time"), isoTime(readings.time)}, {QStringLiteral("fields"), fields}};
}

// Beside the text, the kind of a reading that is no measurement.
QString pollLine(const FieldReading& field) {
    // A measurement that was accepted gives two tab-separated columns. A rejected reading of
    // another kind gets both extra columns, its kind and then "not accepted".
    QString line = field.heading() + u'\t' + field.text;
    if (field.kind != ReadingKind::Measurement) {
        line += u'\t' + kindName(field.kind);
    }
    if (!field.accepted) {
        line += QStringLiteral("\tnot accepted");
    }
    return line;
}

void printPoll(int number, const PollReadings& readings) {
    // Numbering starts at 1, because onPolled increments its count before printing.
    printLine(QStringLiteral("poll %1  %2").arg(number).arg(isoTime(readings.time)));
    for (const FieldReading& field : readings.fields) {
        printLine(pollLine(field));
    }
}

} // namespace

ReadRun::ReadRun(const CtlOptions& options, Link& link, QObject* parent)
    : CtlRun(options, link, parent), m_bench{&link, &m_state}, m_watchdog(new QTimer(this)) {
    // Each arming covers only the next tick, and onPolled re-arms it, so the timer fires only when
    // a tick is overdue.
    m_watchdog->setSingleShot(true);
    connect(m_watchdog, &QTimer::timeout, this, &ReadRun::onSilentPanel);
}

ReadRun::~ReadRun() {
    // The panel talks through the link and reads the state; it goes before either.
    delete m_panel.data();
}

void ReadRun::start() {
    // A found module opens its panel; any other outcome ends the run with the status it hands
    // over.
    identifyModuleAt(
        link(), this, options(), [this](const FoundModule& module) { openPanel(module); },
        [this](int status) { end(status); });
}

void ReadRun::openPanel(const FoundModule& module) {
    // What a click on the module's row and Test hand to the panel.
    m_state.CurrentAddress = QString::number(module.address);
    // A model given in the options takes precedence over the code the module reported.
    m_state.CurrentModel = options().model.isEmpty() ? module.model : options().model;
    m_state.VoltageRange = module.voltageRange;
    m_state.CurrentRange = module.currentRange;
    m_state.BatteryFlag = options().scan.battery;
    m_state.UpperBank = options().scan.upperBank;

    const QString name = panelForModel(m_state.CurrentModel);
    const PanelEntry* entry = findPanel(name);
    // findPanel returns null when the catalog has no panel of that name. The run then ends before
    // any panel exists, so end finds m_panel empty.
    if (!entry) {
        printError(QStringLiteral("Model code %1 opens %2, which this build does not have.")
                       .arg(printableText(m_state.CurrentModel), name));
        end(kExitUsage);
        return;
    }
    // The panel is created but never shown. When a record writer exists, recording attaches to it
    // here, before any tick can arrive.
    m_panel = qobject_cast<PanelWindow*>(entry->make(m_bench));
    if (recordWriter()) {
        new PanelRecording(m_panel, recordWriter(), runContext());
    }
    connect(m_panel, &PanelWindow::polled, this, &ReadRun::onPolled);
    if (!options().json) {
        printLine(QStringLiteral("address %1  model %2  %3 (%4)")
                      .arg(module.address)
                      .arg(printableText(m_state.CurrentModel), m_panel->definition().name,
                           m_panel->definition().title));
    }
    // A panel not already reading is switched to the first mode its definition marks as reading.
    // With none marked, it stays as it is, and if it never polls the watchdog ends the run.
    if (!m_panel->isReading()) {
        for (const PanelMode& mode : m_panel->definition().modes) {
            if (mode.reading) {
                m_panel->selectMode(mode.option);
                break;
            }
        }
    }
    // An interval of zero or less keeps the panel's own interval.
    if (options().intervalMs > 0) {
        m_panel->setPollInterval(options().intervalMs);
    }
    // The watchdog is armed only after the interval is settled. For example, with a 1000 ms
    // interval the first tick must arrive within 61000 ms.
    m_watchdog->start(m_panel->pollInterval() + kSilentPanelMs);
}

void ReadRun::onPolled(const PollReadings& readings) {
    ++m_polled;
    // A tick in which some read was not accepted still counts toward the asked count. It only adds
    // to the tally that decides the exit status.
    if (!readings.allAccepted()) {
        ++m_incomplete;
    }
    if (options().json) {
        m_polls.append(pollJson(readings));
    } else {
        printPoll(m_polled, readings);
    }
    // Until the asked number of ticks has arrived, the watchdog is re-armed for the next one. A
    // count of zero or less ends the run after the first tick, since 1 < 0 is false.
    if (m_polled < options().count) {
        m_watchdog->start(m_panel->pollInterval() + kSilentPanelMs);
        return;
    }
    // In JSON mode every tick is collected and printed only now, as one document, with the address
    // as given in the options.
    if (options().json) {
        printJson({{QStringLiteral("address"), options().address},
                   {QStringLiteral("model"), printableText(m_state.CurrentModel)},
                   {QStringLiteral("panel"), m_panel->definition().name},
                   {QStringLiteral("title"), m_panel->definition().title},
                   {QStringLiteral("polls"), m_polls}});
    }
    // Incomplete ticks make the exit status a module failure even though every tick was printed.
    // For example, 2 incomplete out of 5 names 2 and 5 in the message.
    if (m_incomplete > 0) {
        printError(QStringLiteral("Address %1 did not answer every read in %2 of %3 polls.")
                       .arg(options().address)
                       .arg(m_incomplete)
                       .arg(m_polled));
        end(kExitModuleFailure);
        return;
    }
    end(kExitSuccess);
}

void ReadRun::onSilentPanel() {
    // This is reached only when no tick arrived within the poll interval plus kSilentPanelMs.
    printError(QStringLiteral("The panel of model code %1 does not poll.")
                   .arg(printableText(m_state.CurrentModel)));
    end(kExitModuleFailure);
}

void ReadRun::end(int status) {
    // Stopping the watchdog here keeps a pending timeout from calling end a second time after the
    // last tick.
    m_watchdog->stop();
    if (m_panel) {
        // No further tick may print after the last one asked for.
        m_panel->close();
    }
    emit finished(status);
}
