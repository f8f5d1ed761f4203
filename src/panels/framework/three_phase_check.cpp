/*
 * Judges the readings a poll tick has just written on a three-phase panel. run() first reads the
 * voltage and current ranges. For each phase it picks a test point from the ratio of reading to
 * range and writes it into a point list box. Each reading is then checked against the tolerance
 * the rules give at that point. A failing box gets a suffix, turns red and is kept in m_marked, so
 * every later run paints it red again until reset() empties the set. The names of failing
 * quantities are appended to the summary box, which the panel empties at the start of each tick.
 */
#include "panels/framework/three_phase_check.h"

#include <QLocale>
#include <QTime>
#include <cmath>

#include "panels/framework/auto_check_rules.h"
#include "panels/framework/echo_box.h"
#include "panels/framework/number_format.h"
#include "panels/framework/panel_widgets.h"
#include "panels/framework/panel_window.h"

using namespace autocheck;

namespace {

// Names of the panel's own controls; the three list boxes receive the chosen test point as text,
// which is then read back as a number.
const QString kSummary = QStringLiteral("Text5");
const QString kVoltageList = QStringLiteral("ComVolt");
const QString kCurrentList = QStringLiteral("ComCurren");
const QString kPhaseList = QStringLiteral("Comphase");
// Only B and C carry a leading space, so voltage failures written first into an empty summary read
// "A相 B相 C相".
const QString kPhaseNames[] = {QStringLiteral("A相"), QStringLiteral(" B相"),
                               QStringLiteral(" C相")};
const QString kPhasePowerFailures[] = {QStringLiteral(" Pa有功功率超标"),
                                       QStringLiteral(" Pb有功功率超标"),
                                       QStringLiteral(" Pc有功功率超标")};

// The rules' expected totals assume three phases; a panel whose totals count in another
// multiple of U-range x I-range scales the expected value. The allowed deviation of every power
// stays 3 x U x I x 0.3 / 100, whatever the panel's totals count in.
Tolerance withExpectedScaled(Tolerance t, double expectedScale) {
    return {t.expected * expectedScale, t.deviation};
}

} // namespace

ThreePhaseCheck::ThreePhaseCheck(PanelWindow* panel, ThreePhaseCheckLayout layout)
    : QObject(panel), m_panel(panel), m_layout(std::move(layout)) {}

// An empty or zero range box is overwritten with 1 on the panel itself, so the user sees the
// substitute and every later value / range ratio stays finite.
double ThreePhaseCheck::range(const QString& box) {
    if (m_panel->textOf(box).isEmpty() || m_panel->numberIn(box) == 0) {
        m_panel->setTextOf(box, QStringLiteral("1")); // never divide by an empty range
    }
    return m_panel->numberIn(box);
}

// The box name is remembered, not only coloured, because the next tick's decoding rewrites the box
// and run() has to repaint it.
void ThreePhaseCheck::fail(const QString& box, const QString& suffix) {
    m_panel->setTextOf(box, m_panel->textOf(box) + suffix);
    m_marked.insert(box);
    widgets::setTextColour(m_panel->control(box), Qt::red);
}

void ThreePhaseCheck::summarise(const QString& text) {
    m_panel->setTextOf(kSummary, m_panel->textOf(kSummary) + text);
}

void ThreePhaseCheck::run() {
    // Earlier marks are repainted before any judging, so a box that failed once stays red even
    // when its reading now passes.
    for (const QString& box : std::as_const(m_marked)) {
        widgets::setTextColour(m_panel->control(box), Qt::red);
    }
    const ThreePhaseCheckLayout& l = m_layout;
    // Both ranges are fetched before any ratio is formed, since range() may rewrite its box.
    const double uRange = range(l.voltageRange);
    const double iRange = range(l.currentRange);

    bool voltageFailed = false;
    for (int p = 0; p < 3; ++p) {
        const double value = m_panel->numberIn(l.voltages[p]);
        m_panel->setTextOf(kVoltageList, kVoltagePoints[voltagePoint(value / uRange)]);
        if (!phaseVoltage(uRange, m_panel->numberIn(kVoltageList)).passes(value)) {
            summarise(kPhaseNames[p]); // the summary was emptied when the tick began
            fail(l.voltages[p]);
            voltageFailed = true;
        }
    }
    // "电压超标" is appended once after all failing phase names, for example "A相 C相电压超标".
    if (voltageFailed) {
        summarise(QStringLiteral("电压超标"));
    }

    // Current failures are gathered locally so the summary and the echo line are written only when
    // at least one phase fails.
    QString currentFailures;
    for (int p = 0; p < 3; ++p) {
        const double value = m_panel->numberIn(l.currents[p]);
        m_panel->setTextOf(kCurrentList, kCurrentPoints[currentPoint(value / iRange)]);
        if (!phaseCurrent(iRange, m_panel->numberIn(kCurrentList)).passes(value)) {
            // Phase A gets its leading space here because current failures follow whatever voltage
            // text the summary already holds.
            currentFailures += p == 0 ? QStringLiteral(" A相") : kPhaseNames[p];
            fail(l.currents[p]);
        }
    }
    if (!currentFailures.isEmpty()) {
        summarise(currentFailures + QStringLiteral("电流超标"));
        // The echo box is optional; when present it logs the time and all three current texts,
        // passing ones included.
        if (EchoBox* echo = m_panel->echo()) {
            echo->append(QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat) +
                         QStringLiteral(" A:") + m_panel->textOf(l.currents[0]) +
                         QStringLiteral(" B:") + m_panel->textOf(l.currents[1]) +
                         QStringLiteral(" C:") + m_panel->textOf(l.currents[2]));
        }
    }

    // Without a phase list the point stays kNoPhasePoint, and its factors still feed the power and
    // factor judgements below.
    PhasePoint point = kNoPhasePoint;
    if (l.phasePoints) {
        // The sign is read from the reactive text before anything on the panel is reformatted.
        const bool reactiveNegative = m_panel->textOf(l.totalReactive).startsWith(u'-');
        point = phasePoint(m_panel->textOf(l.powerFactor), reactiveNegative);
        if (point.index >= 0) {
            m_panel->setTextOf(kPhaseList, kPhasePoints[point.index]);
        }
    }

    // The powers are judged at the points the last phase's readings chose.
    const double vp = m_panel->numberIn(kVoltageList);
    const double ip = m_panel->numberIn(kCurrentList);
    // With the default totalScale of 3, k is 1 and the expected totals are used unchanged.
    const double k = l.totalScale / 3;
    // Only power, factor and per-phase power failures make the summary box visible; voltage and
    // current failures only add text to it.
    const auto judgeTotal = [&](const QString& box, double factor, const QString& failure) {
        if (!withExpectedScaled(totalPower(uRange, iRange, vp, ip, factor), k)
                 .passes(m_panel->numberIn(box))) {
            m_panel->control(kSummary)->setVisible(true);
            summarise(failure);
            fail(box);
        }
    };
    // Active power is judged with the point's cosine factor and reactive power with its sine
    // factor.
    judgeTotal(l.totalActive, point.cosFactor, QStringLiteral(" 有功功率超标"));
    judgeTotal(l.totalReactive, point.sinFactor, QStringLiteral(" 无功功率超标"));

    // The sign is taken from the text, not the number, so it survives even where the magnitude
    // reads as zero. The box is rewritten before judging, while phasePoint above saw the original
    // text.
    const QString factorText = m_panel->textOf(l.powerFactor);
    const bool negative = factorText.startsWith(u'-');
    const double magnitude = std::abs(m_panel->numberIn(l.powerFactor));
    m_panel->setTextOf(l.powerFactor, numfmt::signedPlain(negative, magnitude));
    if (!powerFactorPasses(negative ? -magnitude : magnitude, point)) {
        m_panel->control(kSummary)->setVisible(true);
        summarise(QStringLiteral(" 功率因数超标"));
        fail(l.powerFactor);
    }

    // Frequency is judged only when the phase A voltage text is not exactly "0". It is marked
    // "不正常" and does not enter the summary.
    if (m_panel->textOf(l.voltages[0]) != QStringLiteral("0") &&
        !frequencyNormal(m_panel->numberIn(l.frequency))) {
        fail(l.frequency, QStringLiteral("不正常"));
    }

    for (int p = 0; p < 3; ++p) {
        // An empty name means the panel has no active-power box for that phase.
        if (l.phaseActive[p].isEmpty()) {
            continue;
        }
        // All three phases are judged against the same tolerance, because the points come from the
        // shared lists and not from each phase.
        const Tolerance t = phasePower(uRange, iRange, vp, ip, point.cosFactor);
        if (!t.passes(m_panel->numberIn(l.phaseActive[p]))) {
            m_panel->control(kSummary)->setVisible(true);
            summarise(kPhasePowerFailures[p]);
            fail(l.phaseActive[p]);
        }
    }
}
