#pragma once

#include <QString>
#include <cstdint>

#include "panels/framework/commands/write_command.h"

class PanelWindow;

// The configuration writes several panels offer besides calibration: the range write, the
// energy clear and the model-code write. Each reads what it needs from the panel's boxes, checks
// it before anything is sent, and reports as the panels' users know it.
namespace module_writes {

// Where the range write puts the two ranges: the identification bank's range registers.
enum class RangeBank {
    Fixed,      // always 0x0053 / 0x0054
    FollowBank, // 0x00F3 / 0x00F4 when the upper bank is in use (AppState::UpperBank)
};

// Whether the echo box gets the module's reply after the message: the eight bytes of a complete
// reply, each after a blank, appended to what it shows.
enum class RangeEcho { None, AppendReply };

// Writes the whole numbers typed in `voltageBox` and `currentBox` to the module's two range
// registers with function 16 and tells "模块配置成功!" or "模块配置失败!". The process-wide ranges
// take the typed values first, as panels opened later show them. A value that does not fit a
// register is refused before anything changes. The poll pauses while the write is on the line.
void writeRanges(PanelWindow& panel, RangeBank bank,
                 const QString& voltageBox = QStringLiteral("Text1"),
                 const QString& currentBox = QStringLiteral("Text2"),
                 RangeEcho echo = RangeEcho::None);

// The same write for the modules that report it in a status label: the typed ranges checked and
// taken as above, the write to 0x0053 given a second, "写入成功" in `statusLabel` when exactly
// the eight-byte acknowledgement came back and "写入失败" otherwise, the reply (what arrived) in
// the echo box in place of its text, and the line opened again if it was closed. No message box.
void writeRangesShowingIn(PanelWindow& panel, const QString& statusLabel,
                          const QString& voltageBox = QStringLiteral("Text1"),
                          const QString& currentBox = QStringLiteral("Text2"));

// Writes 0 to the module's energy-clear register(s), the poll paused and then put back as it
// was. Modules differ in the function (6 or 16), how many registers are zeroed, whether the
// clear is confirmed first, echoed, and how the reply is shown: by default the first `shown`
// reply bytes without separators replace the echo box and the byte count is what arrived.
struct EnergyClear {
    std::uint16_t reg;
    int awaited;
    int timeoutMs = 500;
    int shown;
    std::uint8_t function = 0x10;
    int registers = 1;
    QString confirm = {};  // asked first (OK / Cancel); empty: none
    QString echoText = {}; // request echo after the address; the reply is then appended to it
    ByteSpacing spacing = ByteSpacing::None;
    CountMode countMode = CountMode::Set;
    bool messages = false; // "电量清零成功!" / "电量清零失败!" after the exchange
};
WriteCommand energyClearCommand(const EnergyClear& clear);
void clearEnergy(PanelWindow& panel, const EnergyClear& clear);

// Writes the last four characters of `modelCode` to registers B + 6 and B + 7 of the
// identification bank, where a module keeps characters 3 to 6 of its code. When the whole
// reply came back the echo box shows it, each byte after a blank.
void writeModelCodeTail(PanelWindow& panel, const QString& modelCode);

} // namespace module_writes
