/*
 * Builds the write commands for the 32-channel DC calibrations and the buttons that pick a channel
 * for the single-channel ones. Every command starts from dc32Calibration, which fixes the vendor
 * frame layout, the kind byte, a target value, the guard pair and an eight-byte reply dump. The
 * zero, all-channel and targeted helpers then add an address echo, a confirmation, an added count
 * or an empty-reply text. commands() returns them in one fixed order, and channelButtons() maps 32
 * button names to channels 1 to 32.
 */
#include "panels/dc/dc32_calibrations.h"

#include "panels/framework/window/panel_texts.h"

namespace {

// With the group size below, this gives the four group iterations of commands().
constexpr int kDc32CalibrationChannels = 32;
constexpr int kDc32CalibrationGroup = 8;
// The single-channel commands read their channel from this box; dc32_panel.cpp sets it to "1" when
// the panel is built.
const QString kDc32CommandBox = QStringLiteral("checkoutsendtxt");
// Used as the empty-reply text of the all-channel and targeted commands only; the zero commands
// leave it unset.
const QString kDc32NotCalibrated = QStringLiteral("校准不成功");

// The caller supplies the timeout, and each helper below overrides only the fields it needs on top
// of these defaults.
WriteCommand dc32Calibration(const QString& button, const QString& caption, std::uint8_t kind,
                             CommandValue target, int timeoutMs) {
    WriteCommand c;
    c.button = button;
    c.caption = caption;
    c.layout = FrameLayout::Vendor;
    // The order of these values is the frame's byte order after the layout: kind, target, then the
    // two guards.
    c.values = {CommandValue::fixed(kind), std::move(target), CommandValue::guardFirst(),
                CommandValue::guardSecond()};
    c.timeoutMs = timeoutMs;
    // The reply's first eight bytes are appended to the echo with spacing after each byte, and the
    // count is set, not added.
    c.dump = {8, ByteSpacing::After, DumpPlacement::Append, CountMode::Set, {}};
    return c;
}

// Kind 0x30 with the quantity in the target byte, echoed after the address.
WriteCommand dc32Zero(const char* button, const char* caption, std::uint8_t target, int timeoutMs,
                      const char* label) {
    WriteCommand c = dc32Calibration(QLatin1String(button), QString::fromUtf8(caption), 0x30,
                                     CommandValue::fixed(target), timeoutMs);
    c.lead = EchoLead::Address;
    c.echoText = QLatin1String(label);
    return c;
}

// All channels (target 0x1A), asked first; the count grows by the reply.
WriteCommand dc32AllRated(const char* button, const char* caption, std::uint8_t kind, int timeoutMs,
                          const char* label) {
    WriteCommand c = dc32Calibration(QLatin1String(button), QString::fromUtf8(caption), kind,
                                     CommandValue::fixed(0x1A), timeoutMs);
    c.confirm = panel_text::kConfirmRated;
    c.lead = EchoLead::Address;
    c.echoText = QLatin1String(label);
    // Replaces the Set mode of the shared dump, so repeated all-channel calibrations accumulate
    // the count.
    c.dump.countMode = CountMode::Add;
    c.emptyReply = kDc32NotCalibrated;
    return c;
}

// One channel or one group of eight, without an echo line.
WriteCommand dc32Targeted(const QString& button, const QString& caption, std::uint8_t kind,
                          CommandValue target) {
    // The targeted commands share a fixed 1000 ms timeout and take no echo lead or label.
    WriteCommand c = dc32Calibration(button, caption, kind, std::move(target), 1000);
    c.emptyReply = kDc32NotCalibrated;
    return c;
}

} // namespace

namespace dc32_calibrations {

// Five fixed commands come first, then two per group, then the three single-channel ones, giving
// 16 in all.
std::vector<WriteCommand> commands() {
    std::vector<WriteCommand> list = {
        dc32Zero("Comv", "直流平均值零点调", 0x1A, 13000, ""),
        dc32Zero("Comjl", "交流有效值零点调", 0x2A, 13000, ""),
        dc32Zero("comvi", "交直流零点调试", 0x0A, 5000, "30 0A =>"),
        dc32AllRated("comzbzj", "额定值校正", 0x31, 1000, " 31 1A=>"),
        dc32AllRated("Command10", "平均值额定校正", 0x33, 3000, " 33 1A=>"),
    };
    // Com8rms "1-8额定值校正" and Com8pjz "1-8平均值校正" for the group 0xE0, and so on.
    for (int g = 0; g < kDc32CalibrationChannels / kDc32CalibrationGroup; ++g) {
        // For g = 1, last is 16, the caption prefix is "9-16", the target is 0xE1 and the buttons
        // are Com16rms and Com16pjz.
        const int last = (g + 1) * kDc32CalibrationGroup;
        const QString channels =
            QStringLiteral("%1-%2").arg(last - kDc32CalibrationGroup + 1).arg(last);
        const auto group = CommandValue::fixed(static_cast<std::uint16_t>(0xE0 + g));
        list.push_back(dc32Targeted(QStringLiteral("Com%1rms").arg(last),
                                    channels + QStringLiteral("额定值校正"), 0x32, group));
        list.push_back(dc32Targeted(QStringLiteral("Com%1pjz").arg(last),
                                    channels + QStringLiteral("平均值校正"), 0x34, group));
    }
    // Passed by value to each of the three commands below, which differ only in kind: 0x32, 0x34
    // or 0x36.
    const auto channel = CommandValue::channel(kDc32CommandBox, 1, kDc32CalibrationChannels);
    list.push_back(dc32Targeted(QStringLiteral("ComOneRange"), QStringLiteral("单路额定值校正"),
                                0x32, channel));
    list.push_back(
        dc32Targeted(QStringLiteral("ComOnepjz"), QStringLiteral("单路平均值校正"), 0x34, channel));
    list.push_back(
        dc32Targeted(QStringLiteral("ComOneRms"), QStringLiteral("单路有效值校正"), 0x36, channel));
    return list;
}

// Each button carries its name and the channel number as text in both remaining fields.
std::vector<ChannelButton> channelButtons() {
    std::vector<ChannelButton> buttons;
    const auto add = [&buttons](const QString& name, int channel) {
        buttons.push_back({name, QString::number(channel), QString::number(channel)});
    };
    for (int k = 1; k <= 12; ++k) {
        add(QStringLiteral("ComV%1").arg(k), k);
    }
    for (int k = 1; k <= 12; ++k) {
        // The ComI buttons continue after the twelve ComV channels, so ComI1 selects channel 13
        // and ComI12 selects 24.
        add(QStringLiteral("ComI%1").arg(k), k + 12);
    }
    // The last eight buttons are named by their own channel number, which completes channels 25 to
    // 32.
    for (int k = 25; k <= kDc32CalibrationChannels; ++k) {
        add(QStringLiteral("ComOne%1").arg(k), k);
    }
    return buttons;
}

} // namespace dc32_calibrations
