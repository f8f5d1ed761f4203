#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "panels/framework/commands/write_command.h"
#include "panels/framework/window/panel_definition.h"

class PanelWindow;
class PendingCommand;
class QGridLayout;
class QGroupBox;
class QPushButton;
class QWidget;

// The alarm and relay commands of the power modules with a relay output: the alarm parameter
// block read and written, the relay pulse, relay toggles whose captions follow the relay, and
// the reset.
namespace relay_alarm {

inline constexpr std::uint16_t kAlarmBlock = 0x012C;
inline constexpr std::uint16_t kRelayRegister = 0x0130;
inline constexpr std::uint16_t kRelayClose = 0xFF00;
// The pulse value a technician types for the register value 0xFF00.
inline constexpr qint64 kPulseCloseTyped = 62580;

// The box the relay pulse is typed in.
inline const QString kPulseBox = QStringLiteral("Txtmc");

// "Text7(index)": the boxes of the alarm values, from the parameter at kAlarmBlock on.
QString alarmBox(int index);
// The first `count` of them.
QStringList alarmBoxes(int count);

// The read of `boxes.size()` alarm registers from `start`: each value with its sign bit
// stripped, plain, into its box; a failure shows and counts nothing, and the tick goes on.
ReadBlock alarmReads(std::uint16_t start, const QStringList& boxes, int timeoutMs);

// One alarm parameter: its register and the typed value that goes there.
struct AlarmParameter {
    std::uint16_t reg;
    CommandValue value; // CommandValue::byte or ::word on the parameter's box
};

// The parameters' writes (function 6), one after the other. Every value is checked when they
// are prepared, before the first write goes out; a refusal prepares nothing. Each write shows
// the byte count; a complete echo is dumped (the first in place of the echo box, the rest after
// it). A write without an answer does not stop the next one.
using AlarmWrites = std::vector<std::pair<WriteCommand, QByteArray>>;
std::optional<AlarmWrites> prepareAlarmWrites(const PanelWindow& panel,
                                              const std::vector<AlarmParameter>& parameters,
                                              int timeoutMs = 500);
void sendAlarmWrites(PanelWindow& panel, AlarmWrites writes, std::function<void()> done = {});
void writeAlarmParameters(PanelWindow& panel, const std::vector<AlarmParameter>& parameters,
                          int timeoutMs = 500);

// The alarm frame ("设置") of the meters with a relay: the first `values` alarm values (the
// parameter, two thresholds, the function, the relay state and the hysteresis), each after its
// caption, in the first row; in the second the parameter write (Command8) and the pulse value
// in kPulseBox, up to column 3. The panel connects the write and goes on from there.
struct AlarmFrame {
    QGroupBox* frame;
    QGridLayout* grid;
    QPushButton* write;
};
AlarmFrame alarmFrame(QWidget* parent, int values);

// The pulse written to the relay register: the value typed in `box`, 62580 standing for 0xFF00.
// The count is shown, a complete echo dumped in place of the echo box.
WriteCommand relayPulse(const QString& box, int timeoutMs = 500);

// The reset: function 16 writing 0 to 0x0082 with the poll paused, the port reopened after; the
// first eight reply bytes replace the echo box, each after a blank.
WriteCommand reset(const QString& button, const QString& caption, int timeoutMs = 1000);

// A relay switch button: its caption says what the next press does ("继电器1合" closes,
// "继电器1分" opens) and changes only when the module echoed the write, so it follows the relay.
struct RelayToggle {
    QString button;
    QString closeCaption;
    QString openCaption;
    WriteCommand write; // layout and register; its one value is set on each press
    std::uint16_t closeValue = kRelayClose;
    std::uint16_t openValue = 0;
    bool pending = false; // served by the next poll tick instead of at once
};

class RelayToggleButton : public QObject {
    Q_OBJECT
public:
    RelayToggleButton(PanelWindow& panel, QWidget* parent, RelayToggle toggle);
    QPushButton* button() const { return m_button; }

private:
    WriteCommand commandNow() const;
    void send(std::function<void()> done);

    PanelWindow& m_panel;
    RelayToggle m_toggle;
    QPushButton* m_button;
};

} // namespace relay_alarm
