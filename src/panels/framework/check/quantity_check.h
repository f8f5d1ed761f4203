#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "panels/framework/check/auto_check_rules.h"
#include "panels/framework/window/panel_definition.h"

class PanelWindow;

// The automatic data check on any set of a panel's boxes, quantity by quantity: each reading is
// judged against the test point the bench source is most likely at, failures turn red with
// "超标" behind them and are named in the summary box Text5 (where the panel has one). The
// boxes keep the panel's own decoding; the check runs after a poll has written them.

// A checked box and how the summary and the echo line name it.
struct CheckedBox {
    QString box;
    QString name; // in the summary: "A相", " B相", " 3路"; for a phase power its failure text
    QString tag;  // in the echo line of failed currents: "A" gives " A:"
};

// A channel whose power factor is its own (the twelve-channel modules): the factor picks the
// phase point the channel's active power is judged at, and is judged against that point.
struct CheckedChannelPower {
    QString power;
    QString factor;
    QString reactive; // the channel's reactive power, whose sign tells 45 from 315 degrees
    QString name;     // in the summary: " 3路"
};

enum class CheckRules {
    Standard, // the point rules and tolerances every checked panel shares
    DcMeter,  // the DC meters' variant (auto_check_rules.h)
};

struct QuantityCheckLayout {
    std::vector<CheckedBox> voltages;
    std::vector<CheckedBox> currents;
    QString totalActive; // empty: not checked
    QString totalReactive;
    QString powerFactor;
    QString frequency;
    std::vector<CheckedBox> phaseActive;
    std::vector<CheckedChannelPower> channelPowers;
    std::vector<QString> dcPowers; // one channel's DC power, U x I at full scale
    // The totals count this many times U-range x I-range at full scale (3 on four-wire meters).
    double totalScale = 3;
    bool phasePoints = false; // the panel has the phase point list Comphase
    CheckRules rules = CheckRules::Standard;
    QString voltageRange = QStringLiteral("Text1");
    QString currentRange = QStringLiteral("Text2");
};

namespace checklayout {
// Phase boxes A, B, C as the three-phase summary names them.
std::vector<CheckedBox> phaseVoltages(const std::array<QString, 3>& boxes);
std::vector<CheckedBox> phaseCurrents(const std::array<QString, 3>& boxes);
std::vector<CheckedBox> phasePowers(const std::array<QString, 3>& boxes);
// Channels numbered from `first`: " 1路", " 2路" ...
std::vector<CheckedBox> channels(const QStringList& boxes, int first = 1);
} // namespace checklayout

class QuantityCheck : public QObject {
    Q_OBJECT
public:
    // Unticking the panel's CheAutodata (built before the check) forgets the marks.
    QuantityCheck(PanelWindow* panel, QuantityCheckLayout layout);

    // Judges the readings now shown. A box once marked stays red on later checks (the plain
    // decoding of an unchecked tick turns it black again).
    void run();
    // run() while CheAutodata is ticked.
    void runIfTicked();
    // `block`, with runIfTicked() after each reply it accepts.
    ReadBlock checking(ReadBlock block);
    void reset() { m_marked.clear(); }

private:
    double range(const QString& box);
    // Notes the verdict with the panel's readings and passes it on: at `point`, within
    // `tolerance` where the rule is one.
    bool judge(const QString& box, const QString& point,
               const std::optional<autocheck::Tolerance>& tolerance, bool passes);
    bool judge(const QString& box, const QString& point, const autocheck::Tolerance& tolerance);
    // "电压 100%", "电压 100% 电流 50%" ... as the point lists now show them.
    QString voltagePointText() const;
    QString currentPointText() const;
    QString powerPointText(const autocheck::PhasePoint& phase) const;
    void fail(const QString& box, const QString& suffix = QStringLiteral("超标"));
    void summarise(const QString& text, bool reveal = false);
    void checkVoltages(double uRange);
    void checkCurrents(double iRange);
    void checkPowers(double uRange, double iRange);
    void checkChannelPowers(double uRange, double iRange);
    void checkFrequency();

    PanelWindow* m_panel;
    QuantityCheckLayout m_layout;
    QSet<QString> m_marked;
};
