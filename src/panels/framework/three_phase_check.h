#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <array>

class PanelWindow;

// The automatic data check of a three-phase panel, run on the readings a poll tick has just
// written: each reading is judged against the test point the bench source is most likely at,
// failures turn red with "超标" behind them and are named in the summary box Text5. The layout
// says which of the panel's boxes hold which quantity; the boxes keep the panel's own decoding.
struct ThreePhaseCheckLayout {
    std::array<QString, 3> voltages;
    std::array<QString, 3> currents;
    QString totalActive;
    QString totalReactive;
    QString powerFactor;
    QString frequency;
    std::array<QString, 3> phaseActive;
    // The totals count this many times U-range x I-range at full scale (3 on four-wire meters).
    double totalScale = 3;
    bool phasePoints = true; // the panel has the phase point list Comphase
    QString voltageRange = QStringLiteral("Text1");
    QString currentRange = QStringLiteral("Text2");
};

class ThreePhaseCheck : public QObject {
    Q_OBJECT
public:
    ThreePhaseCheck(PanelWindow* panel, ThreePhaseCheckLayout layout);

    // Judges the readings now shown. A box once marked stays red on later checks (the plain
    // decoding of an unchecked tick turns it black again).
    void run();
    // The check box was unticked: forget the marks.
    void reset() { m_marked.clear(); }

private:
    double range(const QString& box);
    // Hands the verdict on a box to the panel's readings and returns it.
    bool judge(const QString& box, bool passes);
    void fail(const QString& box, const QString& suffix = QStringLiteral("超标"));
    void summarise(const QString& text);

    PanelWindow* m_panel;
    ThreePhaseCheckLayout m_layout;
    QSet<QString> m_marked;
};
