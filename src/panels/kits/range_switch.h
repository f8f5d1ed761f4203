#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

class PanelWindow;
class QPushButton;
class QWidget;

// The current-range switch of the twelve-channel power modules: 1 in the value box switches the
// module to its small range (a fifth of the rated current), 0 back to the rated range, written
// with function 6 to 0x004F. The range box follows only a module that echoed the switch, and is
// always derived from the rated range (a fifth of it, or itself), never from its own last value,
// so switching twice never compounds. The poll waits while the switch is on the line.
struct RangeSwitchDesign {
    QString button = QStringLiteral("Command5");
    QString caption = QStringLiteral("量程切换");
    QString valueBox = QStringLiteral("Text7");
    QString rangeBox = QStringLiteral("Text2");
    std::uint16_t reg = 0x004F;
    int timeoutMs = 500;
};

class RangeSwitch : public QObject {
    Q_OBJECT
public:
    RangeSwitch(PanelWindow& panel, QWidget* parent, RangeSwitchDesign design);
    void run();
    QPushButton* button() const { return m_button; }

private:
    PanelWindow& m_panel;
    RangeSwitchDesign m_design;
    QPushButton* m_button = nullptr;
    bool m_small = false; // the module was last switched to its small range
};
