#include "panels/high_freq/high_freq_calibration.h"

#include "panels/framework/commands/guarded_calibration.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/panel_texts.h"
#include "panels/high_freq/high_freq_texts.h"

namespace high_freq {

namespace {

// What follows the command byte: 0x0A ("zero"), 0x1A ("rated", also the AC zero) or the channel
// typed in kChannelBox.
enum class HighFreqTarget { Zero, Rated, Channel };
// How the reply is appended: each byte followed by a blank with the byte count set, or each
// after a blank with the count increased.
enum class HighFreqDump { CountAfter, AddBefore };

struct HighFreqCalibration {
    const char* button;
    const QString& caption;
    std::uint8_t command;
    HighFreqTarget target;
    int timeoutMs;
    const char* echo; // after the address; the channel corrections echo their command and channel
    HighFreqDump dump;
    int dumpCount;
    bool asksRated; // asks first whether the rated values are to be calibrated
};

const HighFreqCalibration kHighFreqCalibrations[] = {
    {"comi", high_freq_text::kZeroDc, 0x30, HighFreqTarget::Zero, 5000, "CE 30 0A =>",
     HighFreqDump::CountAfter, 8, false},
    {"Comv", high_freq_text::kZeroAc, 0x30, HighFreqTarget::Rated, 13000, " CE 30 1A =>",
     HighFreqDump::CountAfter, 8, false},
    {"comzbzj", high_freq_text::kRated, 0x31, HighFreqTarget::Rated, 1000, "CE 31 1A =>",
     HighFreqDump::AddBefore, 9, true},
    {"Command10", high_freq_text::kRatedDc, 0x33, HighFreqTarget::Rated, 1000, " CE 33 1A =>",
     HighFreqDump::AddBefore, 8, true},
    {"Comfzjz", high_freq_text::kSingleBoth, 0x32, HighFreqTarget::Channel, 1000, nullptr,
     HighFreqDump::AddBefore, 8, false},
    {"Command7", high_freq_text::kSingleAverage, 0x34, HighFreqTarget::Channel, 500, nullptr,
     HighFreqDump::CountAfter, 8, false},
    {"ComPhaseAngle", high_freq_text::kSingleRms, 0x36, HighFreqTarget::Channel, 500, nullptr,
     HighFreqDump::CountAfter, 8, false},
};

CommandValue highFreqTarget(HighFreqTarget target) {
    switch (target) {
    case HighFreqTarget::Zero:
        return CommandValue::fixed(0x0A);
    case HighFreqTarget::Rated:
        return CommandValue::fixed(0x1A);
    case HighFreqTarget::Channel:
        break;
    }
    return CommandValue::channel(kChannelBox, 1, 24);
}

WriteCommand highFreqCalibration(const HighFreqCalibration& row) {
    WriteCommand c = guardedCalibration(QLatin1String(row.button), row.caption, row.command,
                                        highFreqTarget(row.target), row.timeoutMs);
    c.lead = EchoLead::Address;
    if (row.target == HighFreqTarget::Channel) {
        c.echoText = QStringLiteral(" CE ") + numfmt::hexByte(row.command) + u' ';
        c.echoFromBox = kChannelBox;
        c.echoSuffix = high_freq_text::kChannelSuffix;
    } else {
        c.echoText = QLatin1String(row.echo);
    }
    c.dump =
        row.dump == HighFreqDump::CountAfter
            ? DumpStyle{row.dumpCount,
                        ByteSpacing::After,
                        DumpPlacement::Append,
                        CountMode::Set,
                        {}}
            : DumpStyle{
                  row.dumpCount, ByteSpacing::Before, DumpPlacement::Append, CountMode::Add, {}};
    if (row.asksRated) {
        c.confirm = panel_text::kConfirmRated;
    }
    // Only the zero calibrations leave their echo alone when nothing came back.
    if (row.command != 0x30) {
        c.emptyReply = high_freq_text::kEmpty;
    }
    return c;
}

} // namespace

std::vector<WriteCommand> calibrationCommands() {
    std::vector<WriteCommand> all;
    for (const HighFreqCalibration& row : kHighFreqCalibrations) {
        all.push_back(highFreqCalibration(row));
    }
    return all;
}

} // namespace high_freq
