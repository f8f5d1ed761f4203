/*
 * Runs the automatic data check over the boxes a layout names. Each reading is divided by its
 * range box's value to pick a test point, which is written into the panel's point list and read
 * back as the percentage the tolerance is built from. Every verdict is recorded through judge(). A
 * failure gets a suffix on its text, turns red and is named in the Text5 summary. run() checks
 * voltages and currents first because they set ComVolt and ComCurren, which the power checks read
 * back. m_marked keeps failed boxes red across runs until the tick is cleared.
 */
#include "panels/framework/check/quantity_check.h"
#include "panels/framework/window/panel_texts.h"

#include <QCheckBox>
#include <QLocale>
#include <QTime>
#include <cmath>

#include "panels/framework/check/auto_check_rules.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"

using namespace autocheck;

namespace {

const QString kSummary = QStringLiteral("Text5");
const QString kVoltageList = QStringLiteral("ComVolt");
const QString kCurrentList = QStringLiteral("ComCurren");
const QString kPhaseList = QStringLiteral("Comphase");
// The phase order A, B, C gives the tags and names that phaseCurrents() and phasePowers() build.
const char* const kPhaseTags[] = {"A", "B", "C"};

// The rules' expected totals assume three phases; a panel whose totals count in another
// multiple of U-range x I-range scales the expected value. The allowed deviation of every power
// stays 3 x U x I x 0.3 / 100, whatever the panel's totals count in.
Tolerance withExpectedScaled(Tolerance t, double expectedScale) {
    // Example: with totalScale 1, k is 1/3, so the expected total becomes a third of the
    // three-phase value while the deviation is unchanged.
    return {t.expected * expectedScale, t.deviation};
}

} // namespace

namespace checklayout {

std::vector<CheckedBox> phaseVoltages(const std::array<QString, 3>& boxes) {
    // A blank leads B and C but not A, because failed voltage names are appended to the summary
    // one after another, as in "A相 B相".
    return {{boxes[0], QStringLiteral("A相"), QStringLiteral("A")},
            {boxes[1], QStringLiteral(" B相"), QStringLiteral("B")},
            {boxes[2], QStringLiteral(" C相"), QStringLiteral("C")}};
}

std::vector<CheckedBox> phaseCurrents(const std::array<QString, 3>& boxes) {
    std::vector<CheckedBox> currents;
    for (int p = 0; p < 3; ++p) {
        const QString tag = QLatin1String(kPhaseTags[p]);
        // Unlike voltages, every current name starts with a blank. A and C failing summarise as "
        // A相 C相电流超标".
        currents.push_back({boxes[p], u' ' + tag + QStringLiteral("相"), tag});
    }
    return currents;
}

std::vector<CheckedBox> phasePowers(const std::array<QString, 3>& boxes) {
    std::vector<CheckedBox> powers;
    for (int p = 0; p < 3; ++p) {
        const QString tag = QLatin1String(kPhaseTags[p]);
        // Here the name is the whole failure text (" Pa有功功率超标"), because checkPowers() passes it
        // to the summary without adding anything.
        powers.push_back(
            {boxes[p], QStringLiteral(" P") + tag.toLower() + QStringLiteral("有功功率超标"), tag});
    }
    return powers;
}

std::vector<CheckedBox> channels(const QStringList& boxes, int first) {
    std::vector<CheckedBox> checked;
    for (int i = 0; i < boxes.size(); ++i) {
        // Example: first = 3 with two boxes gives names " 3路" and " 4路" and tags "3" and "4".
        const QString number = QString::number(first + i);
        checked.push_back({boxes[i], u' ' + number + QStringLiteral("路"), number});
    }
    return checked;
}

} // namespace checklayout

QuantityCheck::QuantityCheck(PanelWindow* panel, QuantityCheckLayout layout)
    : QObject(panel), m_panel(panel), m_layout(std::move(layout)) {
    // Without the check box no connection is made. Only unticking acts; ticking leaves the marks
    // alone.
    if (auto* box = panel->control<QCheckBox>(panel_text::kAutoCheckBox)) {
        connect(box, &QCheckBox::toggled, this, [this](bool ticked) {
            if (!ticked) {
                reset();
            }
        });
    }
}

double QuantityCheck::range(const QString& box) {
    // The box itself is rewritten, so after a run the technician sees "1" in a range box that was
    // empty or read zero. Every later ratio then has a nonzero divisor.
    if (m_panel->textOf(box).isEmpty() || m_panel->numberIn(box) == 0) {
        m_panel->setTextOf(box, QStringLiteral("1")); // never divide by an empty range
    }
    return m_panel->numberIn(box);
}

void QuantityCheck::fail(const QString& box, const QString& suffix) {
    // Callers call judge() before fail(), so the recorded verdict holds the text without the
    // suffix.
    m_panel->setTextOf(box, m_panel->textOf(box) + suffix);
    m_marked.insert(box);
    if (QWidget* w = m_panel->control(box)) {
        widgets::setTextColour(w, Qt::red);
    }
}

void QuantityCheck::summarise(const QString& text, bool reveal) {
    // The summary is only ever shown here, never hidden. Each call appends, so texts build up in
    // the order the checks fail.
    QWidget* summary = m_panel->control(kSummary);
    if (!summary) {
        return;
    }
    if (reveal) {
        summary->setVisible(true);
    }
    m_panel->setTextOf(kSummary, m_panel->textOf(kSummary) + text);
}

bool QuantityCheck::judge(const QString& box, const QString& point,
                          const std::optional<Tolerance>& tolerance, bool passes) {
    // A verdict is recorded whether the box passes or not. The result is returned so callers can
    // test it directly.
    CheckVerdict verdict;
    verdict.box = box;
    verdict.point = point;
    if (tolerance) {
        verdict.expected = tolerance->expected;
        verdict.deviation = tolerance->deviation;
    }
    verdict.shown = m_panel->textOf(box);
    verdict.passed = passes;
    m_panel->recordCheck(verdict);
    return passes;
}

bool QuantityCheck::judge(const QString& box, const QString& point, const Tolerance& tolerance) {
    // This overload judges the box's own number against the tolerance.
    return judge(box, point, tolerance, tolerance.passes(m_panel->numberIn(box)));
}

QString QuantityCheck::voltagePointText() const {
    // The text is trimmed, so the point "0 " reads "电压 0%".
    return QStringLiteral("电压 %1%").arg(m_panel->textOf(kVoltageList).trimmed());
}

QString QuantityCheck::currentPointText() const {
    return QStringLiteral("电流 %1%").arg(m_panel->textOf(kCurrentList).trimmed());
}

QString QuantityCheck::powerPointText(const PhasePoint& phase) const {
    QString text = voltagePointText() + u' ' + currentPointText();
    // With index -1 (no point recognised) the phase part is left out.
    if (phase.index >= 0) {
        text += QStringLiteral(" 相位 %1°").arg(kPhasePoints[phase.index].trimmed());
    }
    return text;
}

void QuantityCheck::runIfTicked() {
    if (m_panel->autoChecking()) {
        run();
    }
}

ReadBlock QuantityCheck::checking(ReadBlock block) {
    // Any onAccepted the block already had is replaced.
    block.onAccepted = [this](const BlockReply&) { runIfTicked(); };
    return block;
}

void QuantityCheck::run() {
    // Marked boxes are turned red again first. A box that failed earlier stays red even when it
    // passes now.
    for (const QString& box : std::as_const(m_marked)) {
        if (QWidget* w = m_panel->control(box)) {
            widgets::setTextColour(w, Qt::red);
        }
    }
    const double uRange = range(m_layout.voltageRange);
    const double iRange = range(m_layout.currentRange);
    // Order matters: the voltage and current checks leave their points in ComVolt and ComCurren,
    // and the power checks judge at those points. Moving the power checks earlier would judge them
    // at the previous run's points.
    checkVoltages(uRange);
    checkCurrents(iRange);
    checkPowers(uRange, iRange);
    checkFrequency();
    checkChannelPowers(uRange, iRange);
}

void QuantityCheck::checkVoltages(double uRange) {
    const bool dcMeter = m_layout.rules == CheckRules::DcMeter;
    bool failed = false;
    for (const CheckedBox& v : m_layout.voltages) {
        const double value = m_panel->numberIn(v.box);
        // The chosen index goes into ComVolt, and the tolerance then uses the number that list
        // text starts with.
        const double ratio = value / uRange;
        m_panel->setTextOf(
            kVoltageList,
            kVoltagePoints[dcMeter ? dcMeterVoltagePoint(ratio) : voltagePoint(ratio)]);
        const Tolerance t = phaseVoltage(uRange, m_panel->numberIn(kVoltageList));
        if (!judge(v.box, voltagePointText(), t, t.passes(value))) {
            summarise(v.name); // the summary was emptied when the tick began
            fail(v.box);
            failed = true;
        }
    }
    // One "电压超标" follows all the failed names.
    if (failed) {
        summarise(QStringLiteral("电压超标"));
    }
}

void QuantityCheck::checkCurrents(double iRange) {
    const bool dcMeter = m_layout.rules == CheckRules::DcMeter;
    QString failures;
    for (const CheckedBox& c : m_layout.currents) {
        const double value = m_panel->numberIn(c.box);
        // Each current overwrites ComCurren, so the last current's point is the one the power
        // checks use.
        const int point = currentPoint(value / iRange);
        m_panel->setTextOf(kCurrentList, kCurrentPoints[point]);
        const double ip = m_panel->numberIn(kCurrentList);
        // Only the DC rules take the point index, which narrows the tolerance at the 10 % point.
        const Tolerance t = dcMeter ? dcMeterCurrent(iRange, ip, point) : phaseCurrent(iRange, ip);
        if (!judge(c.box, currentPointText(), t, t.passes(value))) {
            failures += c.name;
            fail(c.box);
        }
    }
    if (failures.isEmpty()) {
        return;
    }
    summarise(failures + QStringLiteral("电流超标"));
    if (EchoBox* echo = m_panel->echo()) {
        // The echo line lists every current's text, passed or failed, after fail() has added "超标"
        // to the failed ones.
        QString line = QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat);
        for (const CheckedBox& c : m_layout.currents) {
            line += u' ' + c.tag + u':' + m_panel->textOf(c.box);
        }
        echo->append(line);
    }
}

void QuantityCheck::checkPowers(double uRange, double iRange) {
    const QuantityCheckLayout& l = m_layout;
    PhasePoint point = kNoPhasePoint;
    // Without Comphase or a power factor box, the point stays kNoPhasePoint: index -1 and both
    // factors 0.
    if (l.phasePoints && !l.powerFactor.isEmpty()) {
        const bool reactiveNegative = m_panel->textOf(l.totalReactive).startsWith(u'-');
        point = phasePoint(m_panel->textOf(l.powerFactor), reactiveNegative);
        if (point.index >= 0) {
            // An unrecognised factor leaves Comphase at whatever it showed before.
            m_panel->setTextOf(kPhaseList, kPhasePoints[point.index]);
        }
    }

    // The powers are judged at the points the last readings chose.
    const double vp = m_panel->numberIn(kVoltageList);
    const double ip = m_panel->numberIn(kCurrentList);
    const QString powerPoint = powerPointText(point);
    // DC power failures are only reddened, never named in the summary.
    for (const QString& box : l.dcPowers) {
        if (!judge(box, powerPoint, dcMeterPower(uRange, iRange, vp, ip))) {
            fail(box);
        }
    }
    // With the usual totalScale of 3, k is 1 and the expected totals are unchanged.
    const double k = l.totalScale / 3;
    const auto judgeTotal = [&](const QString& box, double factor, const QString& failure) {
        // An empty box name means the total is not checked.
        if (box.isEmpty()) {
            return;
        }
        if (!judge(box, powerPoint,
                   withExpectedScaled(totalPower(uRange, iRange, vp, ip, factor), k))) {
            summarise(failure, true);
            fail(box);
        }
    };
    judgeTotal(l.totalActive, point.cosFactor, QStringLiteral(" 有功功率超标"));
    // With no phase point both factors are 0, so the totals are judged against a zero expected
    // value.
    judgeTotal(l.totalReactive, point.sinFactor, QStringLiteral(" 无功功率超标"));

    if (!l.powerFactor.isEmpty()) {
        // The sign is taken from the text and the magnitude from the number, then written back in
        // signed plain form before judging. The verdict therefore shows the reformatted text.
        const bool negative = m_panel->textOf(l.powerFactor).startsWith(u'-');
        const double magnitude = std::abs(m_panel->numberIn(l.powerFactor));
        m_panel->setTextOf(l.powerFactor, numfmt::signedPlain(negative, magnitude));
        const QString phase =
            point.index >= 0 ? QStringLiteral("相位 %1°").arg(kPhasePoints[point.index].trimmed())
                             : QString();
        if (!judge(l.powerFactor, phase, std::nullopt,
                   powerFactorPasses(negative ? -magnitude : magnitude, point))) {
            summarise(QStringLiteral(" 功率因数超标"), true);
            fail(l.powerFactor);
        }
    }

    // Phase powers use the cosine factor of the point chosen from the total power factor.
    for (const CheckedBox& p : l.phaseActive) {
        if (!judge(p.box, powerPoint, phasePower(uRange, iRange, vp, ip, point.cosFactor))) {
            summarise(p.name, true);
            fail(p.box);
        }
    }
}

void QuantityCheck::checkChannelPowers(double uRange, double iRange) {
    // The powers are judged at the voltage and current points the last readings chose.
    const double vp = m_panel->numberIn(kVoltageList);
    const double ip = m_panel->numberIn(kCurrentList);
    // Each channel's own factor sets Comphase in turn, so the last recognised channel's point
    // stays shown.
    for (const CheckedChannelPower& c : m_layout.channelPowers) {
        const bool reactiveNegative =
            !c.reactive.isEmpty() && m_panel->textOf(c.reactive).startsWith(u'-');
        const PhasePoint point = phasePoint(m_panel->textOf(c.factor), reactiveNegative);
        if (point.index >= 0) {
            m_panel->setTextOf(kPhaseList, kPhasePoints[point.index]);
        }
        const QString phase =
            point.index >= 0 ? QStringLiteral("相位 %1°").arg(kPhasePoints[point.index].trimmed())
                             : QString();
        if (!judge(c.factor, phase, std::nullopt,
                   powerFactorPasses(m_panel->numberIn(c.factor), point))) {
            summarise(c.name + QStringLiteral("功率因数超标"), true);
            fail(c.factor);
        }
        // The point text here includes the channel's phase, so each channel's power verdict names
        // its own phase.
        if (!judge(c.power, powerPointText(point),
                   phasePower(uRange, iRange, vp, ip, point.cosFactor))) {
            summarise(c.name + QStringLiteral("有功功率超标"), true);
            fail(c.power);
        }
    }
}

void QuantityCheck::checkFrequency() {
    const QuantityCheckLayout& l = m_layout;
    if (l.frequency.isEmpty()) {
        return;
    }
    // No signal on the first voltage input: the frequency means nothing.
    if (!l.voltages.empty() && m_panel->textOf(l.voltages.front().box) == QStringLiteral("0")) {
        return;
    }
    if (!judge(l.frequency, QString(), std::nullopt,
               frequencyNormal(m_panel->numberIn(l.frequency)))) {
        // Frequency failures get "不正常" instead of "超标" and are not named in the summary.
        fail(l.frequency, QStringLiteral("不正常"));
    }
}
