/*
 * Checks, before any traffic, that a parsed plan fits the panel each of its model codes opens.
 * Each distinct panel is built once inside a PanelProbe, on a clock, line and workbench of its
 * own, and every step at every depth is tested against it with checkStep. The first misfit is
 * returned as a message naming the step and field. An empty string means every panel fits.
 */
#include "runs/plan_check.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <memory>

#include "link/clock.h"
#include "link/link.h"
#include "panels/framework/window/panel_texts.h"
#include "panels/framework/window/panel_window.h"
#include "panels/panel_catalog.h"
#include "workbench/app_state.h"
#include "workbench/workbench.h"

namespace runs {

namespace {


QString where(const Step& step) {
    return step.name.isEmpty() ? QStringLiteral("step %1").arg(step.path)
                               : QStringLiteral("step %1 \"%2\"").arg(step.path, step.name);
}

// A panel built for looking at: its line has no port, so whatever it tries to send fails before
// a byte leaves, and its clock never moves, so it tries once.
class PanelProbe {
public:
    // The model and address are set on the probe's own state before the panel is made, so the
    // panel is built for that model. If make() returns something other than a PanelWindow,
    // qobject_cast yields null and panel() reports it.
    PanelProbe(const PanelEntry& entry, const QString& model) {
        m_state.CurrentModel = model;
        m_state.CurrentAddress = QStringLiteral("1");
        m_panel.reset(qobject_cast<PanelWindow*>(entry.make(m_bench)));
    }
    // Destroys the panel before the bench, line and clock it was built on. The members are
    // declared so that clock, line, state and bench exist before the panel that uses them.
    ~PanelProbe() { m_panel.reset(); }

    PanelWindow* panel() const { return m_panel.get(); }

private:
    ManualClock m_clock;
    Link m_link{&m_clock};
    AppState m_state;
    Workbench m_bench{&m_link, &m_state};
    std::unique_ptr<PanelWindow> m_panel;
};

// Tests one step in a fixed order: command button, automatic check box, named readings, then
// limits. Only the first misfit is returned, and limits are numbered from 1 in the message.
QString checkStep(const Step& step, const PanelWindow& panel, const QString& onPanel) {
    if (step.kind == StepKind::Command && !panel.control<QAbstractButton>(step.control)) {
        return QStringLiteral("%1: \"control\" %2 is no command of %3")
            .arg(where(step), step.control, onPanel);
    }
    if (step.kind == StepKind::Check && step.autoCheck &&
        !panel.control<QCheckBox>(panel_text::kAutoCheckBox)) {
        return QStringLiteral("%1: \"auto\" asks for the automatic check, which %2 does not have")
            .arg(where(step), onPanel);
    }
    for (const QString& reading : step.readings) {
        if (!panel.control(reading)) {
            return QStringLiteral("%1: \"readings\" names %2, which %3 does not show")
                .arg(where(step), reading, onPanel);
        }
    }
    for (std::size_t i = 0; i < step.limits.size(); ++i) {
        if (!panel.control(step.limits[i].reading)) {
            return QStringLiteral("%1, limit %2: \"reading\" %3 is no box of %4")
                .arg(where(step))
                .arg(i + 1)
                .arg(step.limits[i].reading, onPanel);
        }
    }
    return {};
}

} // namespace

QString checkPlanOnPanels(const Plan& plan, const PanelForModel& panelFor) {
    QStringList checked;
    for (const QString& model : plan.models) {
        const QString name = panelFor(model);
        // Models that open the same panel are checked once, under the first model that names it.
        // For example, models A and B both opening X build X only for A.
        if (checked.contains(name)) {
            continue;
        }
        checked << name;
        const PanelEntry* entry = findPanel(name);
        if (!entry) {
            return QStringLiteral("plan: \"models\" %1 opens %2, which this build does not have")
                .arg(model, name);
        }
        PanelProbe probe(*entry, model);
        if (!probe.panel()) {
            return QStringLiteral("plan: \"models\" %1 opens %2, which is no test panel")
                .arg(model, name);
        }
        const QString onPanel = QStringLiteral("the panel of model %1 (%2)").arg(model, name);
        // flat() reaches repeat-until-pass bodies too, so nested steps are checked against the
        // panel as well.
        for (const Step* step : plan.flat()) {
            if (QString error = checkStep(*step, *probe.panel(), onPanel); !error.isEmpty()) {
                return error;
            }
        }
    }
    return {};
}

} // namespace runs
