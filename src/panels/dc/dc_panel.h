#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"

class BandLayout;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// A frame of value boxes as the DC panels declare them: `array`(first) ... `array`(first +
// count - 1), labelled by `label` with the box's number from 1, `rows` to a column.
struct DcValueFrame {
    const char* name;
    const char* title;
    int first;
    int count;
    int rows;
    const char* label = "%1:";
    const char* array = "Text3";
};

// A box of the row beneath the value frames, after its caption.
struct DcInputBox {
    QString caption;
    QString box;
    QString text;
};

// The window the DC acquisition panels share: rows of frames of channel boxes, the shared
// frames in a column beside them, and the debug box underneath with the panel's command buttons.
class DcPanel : public PanelWindow {
    Q_OBJECT
public:
    // Text3(first) ... labelled "1:", "2:" ... in a frame of its own.
    static std::vector<widgets::LabelledBox>
    channelBoxes(const QString& array, int first, int count,
                 const QString& labelFormat = QStringLiteral("%1:"));
    // A definition whose range boxes Text1 and Text2 open with the process-wide voltage and
    // current ranges, as most DC panels' range (or range coefficient) boxes do.
    static PanelDefinition rangedDefinition(const QString& name, const QString& title);

protected:
    DcPanel(Workbench& bench, PanelDefinition definition);

    // A frame of labelled boxes, next in the value frames' rows, which wrap to the width.
    QGroupBox* addValueFrame(const QString& name, const QString& title,
                             const std::vector<widgets::LabelledBox>& boxes, int rows);
    void addValueFrames(std::initializer_list<DcValueFrame> frames);
    // Beneath the value frames: the panel's own inputs (range coefficients, gain options).
    QVBoxLayout* inputs() const { return m_inputs; }
    // A row of inputs: each box after its caption, then `note` where there is one, then the
    // stretch (a panel inserts a control of its own before it).
    QHBoxLayout* addInputRow(std::initializer_list<DcInputBox> boxes, const QString& note = {});
    // The column beside the values, below the shared frames.
    QVBoxLayout* side() const { return m_side; }
    // The next place in the debug box's button rows.
    void addCommand(QWidget* control);
    QPushButton* addCommand(const QString& name, const QString& caption,
                            std::function<void()> action);
    // Command4 "电量清零": `reg` written with function 16 while the poll waits, the reply shown
    // as hexadecimal digits in place of the echo.
    void addEnergyClear(std::uint16_t reg = 0x00E0);

private:
    BandLayout* m_values = nullptr;
    QVBoxLayout* m_inputs = nullptr;
    QVBoxLayout* m_side = nullptr;
    QGridLayout* m_commandGrid = nullptr;
    int m_commands = 0;
};
