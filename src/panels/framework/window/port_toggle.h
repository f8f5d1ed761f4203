#pragma once

#include <QObject>

class PanelWindow;

// The panel's port toggle ("关闭串口" / "打开串口", PanelDefinition::portToggle): closes and
// opens the line, its caption following what the line really did. As the panel declares it, it
// also enables the read option (and further controls) exactly while the line is open, or
// first enters the mode that fits (debug before closing, read before opening) and lets the line
// settle before it acts.
class PortToggle : public QObject {
    Q_OBJECT
public:
    explicit PortToggle(PanelWindow& panel);

    void toggle();
    // The caption and the controls the toggle gates, as the line now stands.
    void showLineState();

private:
    PanelWindow& m_panel;
};
