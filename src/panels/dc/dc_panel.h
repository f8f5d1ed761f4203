#pragma once

#include <functional>

#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"

class BandLayout;
class QGridLayout;
class QPushButton;
class QVBoxLayout;

// The window the DC acquisition panels share: rows of frames of channel boxes, the shared
// frames in a column beside them, and the debug box underneath with the panel's command buttons.
class DcPanel : public PanelWindow {
    Q_OBJECT
public:
    // Text3(first) ... labelled "1:", "2:" ... in a frame of its own.
    static std::vector<widgets::LabelledBox>
    channelBoxes(const QString& array, int first, int count,
                 const QString& labelFormat = QStringLiteral("%1:"));

protected:
    DcPanel(Workbench& bench, PanelDefinition definition);

    // A frame of labelled boxes, next in the value frames' rows, which wrap to the width.
    QGroupBox* addValueFrame(const QString& name, const QString& title,
                             const std::vector<widgets::LabelledBox>& boxes, int rows);
    // Beneath the value frames: the panel's own inputs (range coefficients, gain options).
    QVBoxLayout* inputs() const { return m_inputs; }
    // The column beside the values, below the shared frames.
    QVBoxLayout* side() const { return m_side; }
    // The next place in the debug box's button rows.
    void addCommand(QWidget* control);
    QPushButton* addCommand(const QString& name, const QString& caption,
                            std::function<void()> action);

private:
    BandLayout* m_values = nullptr;
    QVBoxLayout* m_inputs = nullptr;
    QVBoxLayout* m_side = nullptr;
    QGridLayout* m_commandGrid = nullptr;
    int m_commands = 0;
};
