/*
 * Builds the fixed table of the six code-valued settings and turns a table entry into either the
 * tick's one-register read or the settings-mode write. settings() hands out references into one
 * function-local static table, so the Setting references from settingAt and the loop stay valid
 * for the program's whole run. settingRead looks its setting up by register; settingWrite takes
 * the Setting itself plus the chosen code.
 */
#include "panels/high_freq/high_freq_settings.h"

#include "panels/framework/commands/write_command.h"
#include "panels/framework/decoding/field_maps.h"
#include "panels/framework/decoding/number_format.h"

namespace high_freq {

// The table is built on the first call and never changes afterwards, and its order is the order of
// the settings frame.
const std::vector<Setting>& settings() {
    // Each entry follows Setting's field order: register, combo, label, opening text,
    // "code=meaning" entries, button, question, question title and write timeout in ms. The
    // sample-rate setting waits 20000 ms and the others 13000. Entries are not always in code
    // order: the FFT filter list puts its default code 2 first.
    static const std::vector<Setting> all = {
        {0x00E8,
         QStringLiteral("Combo1"),
         QStringLiteral("FFT计算滤波"),
         QStringLiteral("FFT计算滤波设置"),
         {QStringLiteral("2=10Hz 高通(默认)"),
          QStringLiteral("0=不滤波"),
          QStringLiteral("1=5Hz 高通"),
          QStringLiteral("3=20Hz 高通"),
          QStringLiteral("4=40Hz 高通"),
          QStringLiteral("5=100Hz 高通"),
          QStringLiteral("6=200Hz 高通"),
          QStringLiteral("7=500Hz 高通"),
          QStringLiteral("8=1kHz 高通"),
          QStringLiteral("9=2kHz 高通"),
          QStringLiteral("10=5kHz 高通"),
          QStringLiteral("11=10kHz 高通"),
          QStringLiteral("12=20kHz 高通"),
          QStringLiteral("13=30kHz 高通"),
          QStringLiteral("14=15Hz~35Hz 带通"),
          QStringLiteral("15=40Hz~60Hz 带通"),
          QStringLiteral("16=50Hz~70Hz 带通"),
          QStringLiteral("17=1650Hz~1750Hz 带通"),
          QStringLiteral("18=1950Hz~2050Hz 带通"),
          QStringLiteral("19=2250Hz~2350Hz 带通"),
          QStringLiteral("20=2550Hz~2650Hz 带通")},
         QStringLiteral("Command13"),
         QStringLiteral("你确定要更改FFT滤波设置吗？按ENTER确认"),
         QStringLiteral("更改FFT滤波设置"),
         13000},
        {0x00E9,
         QStringLiteral("Combo2"),
         QStringLiteral("更新时间设置"),
         QStringLiteral("正常时间"),
         {QStringLiteral("0=正常时间"), QStringLiteral("1=时间减半"),
          QStringLiteral("2=四分之一时间")},
         QStringLiteral("Command14"),
         QStringLiteral("你确定要更新时间设置吗？按ENTER确认"),
         QStringLiteral("更新时间设置"),
         13000},
        {0x00EA,
         QStringLiteral("Combo3"),
         QStringLiteral("脉宽,周期单位"),
         QStringLiteral("单位"),
         {QStringLiteral("0=0.1us"), QStringLiteral("1=1us"), QStringLiteral("2=10us")},
         QStringLiteral("Command15"),
         QStringLiteral("你确定要更新脉宽,周期单位吗？按ENTER确认"),
         QStringLiteral("更新脉宽,周期单位"),
         13000},
        {0x00EB,
         QStringLiteral("Combo4"),
         QStringLiteral("频率分辨率设置"),
         QStringLiteral("分辨率"),
         {QStringLiteral("0=0.01Hz"), QStringLiteral("1=0.1Hz"), QStringLiteral("2=1Hz"),
          QStringLiteral("3=10Hz")},
         QStringLiteral("Command16"),
         QStringLiteral("你确定要更新频率分辨率吗？按ENTER确认"),
         QStringLiteral("更新频率分辨率"),
         13000},
        {0x00ED,
         QStringLiteral("Combo5"),
         QStringLiteral("滤波器设置"),
         QStringLiteral("滤波器"),
         {QStringLiteral("0=不滤波"), QStringLiteral("1=5Hz高通滤波"),
          QStringLiteral("2=10Hz高通滤波")},
         QStringLiteral("Command17"),
         QStringLiteral("你确定要更新滤波器设置吗？按ENTER确认"),
         QStringLiteral("更新滤波器设置"),
         13000},
        {0x00EF,
         QStringLiteral("Combo6"),
         QStringLiteral("更新采样率设置"),
         QStringLiteral("1ksps"),
         {QStringLiteral("0=100sps"), QStringLiteral("1=500sps"), QStringLiteral("2=1ksps"),
          QStringLiteral("3=2ksps"), QStringLiteral("4=4ksps"), QStringLiteral("5=5ksps"),
          QStringLiteral("6=10ksps"), QStringLiteral("7=20ksps"), QStringLiteral("8=40ksps"),
          QStringLiteral("9=50ksps"), QStringLiteral("10=100ksps"), QStringLiteral("11=150ksps")},
         QStringLiteral("Command4"),
         QStringLiteral("你确定要更新采样率吗？按ENTER确认"),
         QStringLiteral("更新采样率"),
         20000},
    };
    return all;
}

// A linear search over the six entries. A register held by no setting silently yields the first
// one (0x00E8, the FFT filter) and does not fail.
const Setting& settingAt(std::uint16_t reg) {
    for (const Setting& s : settings()) {
        if (s.reg == reg) {
            return s;
        }
    }
    return settings().front();
}

// The block reads exactly one register and waits 50 ms before it. A failure after 2000 ms lets the
// tick go on.
ReadBlock settingRead(std::uint16_t reg) {
    const Setting& setting = settingAt(reg);
    ReadBlock b;
    // The block starts at `reg` as given, even when settingAt fell back to the first setting.
    b.start = reg;
    b.count = 1;
    b.timeoutMs = 2000;
    b.onFail = OnFail::Continue;
    b.pauseBeforeMs = 50;
    Field f;
    f.box = setting.combo;
    // The raw code is shown as the combo entry it stands for, through fieldmap::codeEntry over the
    // setting's entries.
    f.shown = fieldmap::codeEntry(setting.entries);
    f.quantity = Quantity::State;
    b.fields.push_back(f);
    return b;
}

// The chosen code goes out as one fixed value. It is confirmed with the setting's question and
// waits the setting's own timeout.
WriteCommand settingWrite(const Setting& setting, int code) {
    WriteCommand c;
    c.button = setting.button;
    c.reg = setting.reg;
    // The int is cast to std::uint16_t, so only codes in 0..65535 keep their value.
    c.values = {CommandValue::fixed(static_cast<std::uint16_t>(code))};
    c.timeoutMs = setting.timeoutMs;
    c.confirm = setting.question;
    c.confirmTitle = setting.questionTitle;
    c.lead = EchoLead::Address;
    // The echo names the low byte of the register in hex after " 00 ". For example, 0x00EF gives
    // the byte 0xEF formatted by numfmt::hexByte.
    c.echoText = QStringLiteral(" 00 %1 =>").arg(numfmt::hexByte(setting.reg & 0xFF));
    // The dump covers eight reply bytes with a blank before each, appended, and the byte count
    // added to the shown count.
    c.dump = {8, ByteSpacing::Before, DumpPlacement::Append, CountMode::Add, {}};
    return c;
}

} // namespace high_freq
