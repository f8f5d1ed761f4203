/*
 * Builds the write commands of the twelve-channel calibration set. tableCommand fixes the shared
 * frame shape: the 0x55 table byte, a command byte and one argument, an address-led echo, a
 * four-byte reply dump and a 5 s timeout. confirmed adds the rated-values question, and
 * channelCommand takes its argument and the tail of its echo from the channel box. The all-rated
 * command uses guard-pattern bytes instead of the table layout. The panel turns each command into
 * a button in the order of the returned vector.
 */
#include "panels/power/power12_commands.h"

#include "link/guard_pattern.h"
#include "panels/framework/commands/command_texts.h"
#include "panels/framework/window/panel_texts.h"

namespace power12_commands {

namespace {

constexpr std::uint8_t kTable = 0x55;
// Awaited reply lengths: 12 bytes for the voltage and extension commands, 4 for the single-channel
// ones.
constexpr int kVoltageAwaited = 12;
constexpr int kChannelAwaited = 4;
constexpr int kPower12CommandsTimeoutMs = 5000;
constexpr int kShown = 4;
// The channel typed in checkoutsendtxt is bounded to 0 to 15 by CommandValue::channel.
constexpr qint64 kLastChannel = 15;
const QString kChannelBox = QStringLiteral("checkoutsendtxt");

WriteCommand tableCommand(const QString& button, const QString& caption, std::uint8_t command,
                          CommandValue argument, int awaited, const QString& echo) {
    WriteCommand c;
    c.button = button;
    c.caption = caption;
    c.layout = FrameLayout::Vendor;
    c.values = {CommandValue::fixed(kTable), CommandValue::fixed(command), argument};
    c.awaited = awaited;
    c.timeoutMs = kPower12CommandsTimeoutMs;
    c.lead = EchoLead::Address;
    c.echoText = echo;
    // Every voltage, channel and extension command shares this dump setting of kShown (4) bytes.
    c.dump = {kShown, ByteSpacing::Before, DumpPlacement::Append, CountMode::Add, {}};
    return c;
}

WriteCommand confirmed(WriteCommand c) {
    c.confirm = panel_text::kConfirmRated;
    return c;
}

// One channel's command: the channel ends the echo, and no reply is worth a word.
WriteCommand channelCommand(const QString& button, const QString& caption, std::uint8_t command,
                            const QString& echo) {
    WriteCommand c =
        tableCommand(button, caption, command, CommandValue::channel(kChannelBox, 0, kLastChannel),
                     kChannelAwaited, echo);
    // The typed channel, read as a number, completes the fixed echo text, so the echo names the
    // channel actually sent.
    c.echoFromBox = kChannelBox;
    c.echoBoxAsNumber = true;
    // A reply without bytes shows kNoData in place of the dump rather than beside it.
    c.emptyReply = command_text::kNoData;
    c.emptyReplaces = true;
    return c;
}

// Each guard-pattern byte is written after a space as two lowercase hex digits, so a byte 0x0a
// adds " 0a". The text always ends in "=>".
QString patternEcho(bool withAddress) {
    QString text = withAddress ? QStringLiteral("01 ce") : QStringLiteral(" ce");
    for (std::uint8_t b : kGuardPattern) {
        text += QStringLiteral(" %1").arg(b, 2, 16, QLatin1Char('0'));
    }
    return text + QStringLiteral("=>");
}

} // namespace

std::vector<WriteCommand> calibrationSet(const Differences& d) {
    std::vector<WriteCommand> set;
    const struct {
        const char* button;
        const char* caption;
        std::uint8_t argument;
        int awaited;
        const char* echo;
    } voltages[] = {
        {"comzbzj", "A相电压校准", 0x00, kVoltageAwaited, " 01 ce 55 01 00=>"},
        {"Command10", "B相电压校准", 0x01, kVoltageAwaited, "01 ce 55 01 01=>"},
        {"Command12", "C相电压校准", 0x02, 160, "01 ce  55 01 02=>"},
    };
    for (const auto& v : voltages) {
        set.push_back(confirmed(tableCommand(QLatin1String(v.button), QString::fromUtf8(v.caption),
                                             0x01, CommandValue::fixed(v.argument), v.awaited,
                                             QString::fromUtf8(v.echo))));
    }
    WriteCommand allRated;
    allRated.button = QStringLiteral("Command11");
    allRated.caption = QStringLiteral("所有额定值校准");
    allRated.layout = FrameLayout::Vendor;
    // The three frame values come from the guard pattern by index rather than from the 0x55 table,
    // command and argument.
    allRated.values = {CommandValue::patternByte(0), CommandValue::patternByte(1),
                       CommandValue::patternByte(2)};
    // Reply length and timeout come from Differences: 160 bytes and 16 s unless a panel changes
    // them.
    allRated.awaited = d.allRatedAwaited;
    allRated.timeoutMs = d.allRatedTimeoutMs;
    allRated.confirm = panel_text::kConfirmRated;
    allRated.echoText = patternEcho(d.allRatedEchoWithAddress);
    allRated.lead = EchoLead::Address;
    // A shown count of 0 appends no reply bytes after the echo.
    allRated.dump = {0, ByteSpacing::Before, DumpPlacement::Append, CountMode::Add, {}};
    set.push_back(allRated);

    // Both channel commands send the typed channel as their argument: Comfzjz with command 0x02,
    // ComPhaseAngle with 0x03.
    set.push_back(channelCommand(QStringLiteral("Comfzjz"), QStringLiteral("单路校正"), 0x02,
                                 QStringLiteral(" ce 55 02 =>")));
    set.push_back(channelCommand(QStringLiteral("ComPhaseAngle"), QStringLiteral("相位调试"), 0x03,
                                 QStringLiteral(" ce 55 03 =>")));
    return set;
}

WriteCommand initialValues(const QString& caption, std::uint8_t command, int awaited,
                           int timeoutMs) {
    WriteCommand c;
    c.button = QStringLiteral("Command7");
    c.caption = caption;
    c.layout = FrameLayout::Vendor;
    // The argument is always 0x00. Power12A passes command 0x04 here.
    c.values = {CommandValue::fixed(kTable), CommandValue::fixed(command),
                CommandValue::fixed(0x00)};
    c.awaited = awaited;
    c.timeoutMs = timeoutMs;
    // Unlike the table commands it sets no confirmation, echo or lead. Its dump shows every
    // awaited byte, e.g. 8 for Power12A.
    c.dump = {awaited, ByteSpacing::After, DumpPlacement::Append, CountMode::Set, {}};
    return c;
}

std::vector<WriteCommand> extensionCurrents() {
    std::vector<WriteCommand> set;
    const struct {
        const char* button;
        const char* caption;
        std::uint8_t argument;
        const char* echo;
    } extensions[] = {
        {"Command13", "I1扩展", 0x03, "01 ce  55 02 03=>"},
        {"Command14", "I2扩展", 0x07, "01 ce  55 02 07=>"},
        {"Command15", "I3扩展", 0x0B, "01 ce  55 02 0b=>"},
        {"Command16", "I4扩展", 0x0F, "01 ce  55 02  0f=>"},
    };
    // The extension commands reuse command 0x02 of the single-channel calibration, but with a
    // fixed argument (0x03, 0x07, 0x0B, 0x0F) instead of the typed channel. Each is confirmed and
    // waits for 12 bytes.
    for (const auto& e : extensions) {
        set.push_back(confirmed(tableCommand(QLatin1String(e.button), QString::fromUtf8(e.caption),
                                             0x02, CommandValue::fixed(e.argument), kVoltageAwaited,
                                             QString::fromUtf8(e.echo))));
    }

    return set;
}

} // namespace power12_commands
