#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "link/reply_check.h"
#include "panels/framework/commands/calibration_command.h"
#include "panels/framework/commands/command_value.h"
#include "panels/framework/window/echo_box.h"

// The frame a command sends.
enum class FrameLayout {
    WriteCoil,      // function 5 to coil `reg`: 0xFF00 when the value is not 0, else 0x0000
    WriteRegister,  // function 6 to `reg` with the value as a word
    WriteCoils,     // function 15 from coil `reg`, one coil per value
    WriteRegisters, // function 16 from `reg`, one word per value
    Vendor,         // address, 0xCE, the values as bytes, CRC (seven- and eight-byte frames)
    // address, 0xCE, the first `crcAfter` values as bytes, the CRC of what stands so far, then
    // the remaining values: modules that expect their code after the CRC.
    VendorCrcInside,
};

// When the reply is dumped into the echo box.
enum class DumpWhen {
    AnyReply,          // whatever arrived, up to the dump count
    CompleteReply,     // only a reply that passed the length test; otherwise the count alone
    CompleteOrNothing, // only a reply that passed the length test; otherwise nothing at all
};

// One command button of a panel, declared as data: the frame and where its values come from,
// the question asked first, the wait, the request echo and how the reply is shown. See
// command_runner.h for how it runs.
struct WriteCommand {
    QString button;
    QString caption;
    FrameLayout layout = FrameLayout::WriteRegister;
    std::uint16_t reg = 0;
    // A channel typed in a box that selects the register of a table: reg + channel - 1.
    std::optional<CommandValue> channel;
    std::vector<CommandValue> values;
    int crcAfter = 0;

    int awaited = 8;
    int timeoutMs = 500;
    LengthTest test = LengthTest::NotEmpty;
    bool discardFirst = true; // discard waiting input before sending

    QString confirm; // OK / Cancel question; empty: none
    QString confirmTitle = panel_text::kCalibrationTitle;

    // Request echo written before sending (replacing the box): lead, text, the text of a box
    // (as typed, or as a sign column), suffix. Nothing is written when all are empty.
    EchoLead lead = EchoLead::None;
    QString echoText;
    QString echoFromBox;
    bool echoBoxAsNumber = false;
    QString echoSuffix;
    // The request frame itself as the echo, then the suffix: each byte as two hex digits and a
    // blank in place of the echo box, or as hex without a leading zero and a blank appended to it.
    enum class FrameEcho { None, Replace, AppendBare };
    FrameEcho echoFrame = FrameEcho::None;

    DumpStyle dump;
    DumpWhen dumpWhen = DumpWhen::AnyReply;
    // What an empty reply leaves in the echo box: appended (" 空") or, with emptyReplaces, in
    // place of the echo ("数据无返回,..."). Empty: the echo stays alone.
    QString emptyReply;
    bool emptyReplaces = false;
    // What a reply that fails the length test (none at all included) leaves in the echo box in
    // place of its text, beside its byte count; unset: as dumpWhen says.
    std::optional<QString> failedReply;
    // An empty reply is still shown: the count becomes 0 and the dump (of nothing) is placed.
    bool showEmptyReply = false;

    // Messages after the exchange (the energy clear's "电量清零成功!"); empty: none.
    QString successText;
    QString failureText;
    QString failureTitle; // empty: the shared failure title
    // How the failure is told: an error box with OK, or a warning that offers OK and Cancel.
    bool failureWarns = false;

    bool pausePoll = false;  // the poll waits while the command is on the line, then resumes
    bool reopenPort = false; // the line is opened again afterwards if it was closed
};
