// DcIso12DPanel: signed values at 1/100000, values at 1/10000 and the raw converter counts, with
// a zero and a rated-value calibration of its own.
#include <QLabel>
#include <QVBoxLayout>

#include "panels/dc/dc_commands.h"
#include "panels/dc/dc_iso12_panels.h"
#include "panels/dc/dc_reads.h"
#include "panels/framework/commands/calibration_catalog.h"
#include "panels/framework/decoding/number_format.h"

// Window title; it is passed to the base constructor together with the object name
// "DcIso12DPanel".
const QString DcIso12DPanel::kTitle = QStringLiteral("QX-7783 12路全隔离直流产品测试窗口");

namespace {

// Each of the three value frames holds twelve boxes, and addBlocks fills one field per channel in
// each of them.
constexpr int kDcIso12DChannels = 12;
// The two 24-register reads await 58 bytes and take a reply of 29 or more: the modules answer
// the twelve registers shown, or all 24.
constexpr int kDcIso12DAwaited = 58;
constexpr int kDcIso12DEnough = 29;

// Option4 and Option2 read, while Option1 and Option3 stop reading; only Option1, the debug mode,
// carries a list of controls, Command11 and comi.
std::vector<PanelMode> dcIso12DModes() {
    return {
        {QStringLiteral("Option4"), QStringLiteral("开始读数,停止修改"), true, {}},
        {QStringLiteral("Option1"),
         QStringLiteral("停止读数,开始调试"),
         false,
         {QStringLiteral("Command11"), QStringLiteral("comi")}},
        {QStringLiteral("Option2"), QStringLiteral("开始读数,停止调试"), true, {}},
        {QStringLiteral("Option3"), QStringLiteral("停止读数,开始修改"), false, {}},
    };
}

// The rated value 1A 32, answered with eight bytes.
CalCommand dcIso12DRated() {
    // Starts from the shared all-channel rated calibration and replaces only the caption, command
    // byte, reply length, echo and dump; every other setting keeps the shared command's value.
    CalCommand rated = dc_commands::allRatedCalibration();
    rated.caption = QStringLiteral("额定值校准");
    rated.command = CalByte::fixed(0x32);
    rated.awaited = 8;
    rated.echoText = cal::namedBytesEcho(QStringLiteral(" CE 1A 32"));
    rated.dump = {8, ByteSpacing::After, DumpPlacement::Append, CountMode::Add, {}};
    return rated;
}

// A raw converter count as the module keeps it, in hexadecimal.
std::optional<QString> dcIso12DRawCount(const RegisterValue& v) {
    // Always yields a string: the magnitude in hex, left-padded with zeros to four digits, so 0x3A
    // shows as "003A"; rightJustified does not truncate, so a longer count keeps all its digits.
    return numfmt::hexNumber(static_cast<quint64>(v.magnitude)).rightJustified(4, u'0');
}

} // namespace

DcIso12DPanel::DcIso12DPanel(Workbench& bench)
    : DcIso12Base(bench, QStringLiteral("DcIso12DPanel"), kTitle, dcIso12DModes(),
                  {QStringLiteral("1-6计算数据:"), QStringLiteral("7-12计算数据:")}) {
    // The third number is each frame's first box index: 0, 12 and 24. These line up with the boxes
    // that addBlocks assigns to the polar, fine and raw fields.
    addValueFrames({
        {"Frame6", "极性十万分之一", 0, kDcIso12DChannels, kDcIso12DChannels},
        {"Frame7", "万分之一分辨率", 12, kDcIso12DChannels, kDcIso12DChannels},
        {"Frame8", "AD原始数值", 24, kDcIso12DChannels, kDcIso12DChannels},
    });
    side()->addWidget(widgets::caption(this, QStringLiteral("客户用")));
    addCommand(calibrationButton(
        dc_commands::zeroCalibration(0x0A, 0x30, 8, 8, QStringLiteral(" 30 1A=>"))));
    addCommand(calibrationButton(dcIso12DRated()));
    addZeroMaskAndEnergyClear();
    // The blocks are added before open(), so the first tick already has all three reads.
    addBlocks();
    open();
}

void DcIso12DPanel::addBlocks() {
    // 24 registers are read, but only registers 1 to 12 become fields; the awaited and accepted
    // lengths below allow either reply size.
    ReadBlock polar = firstRead(0x0036, 24, 0);
    polar.awaited = kDcIso12DAwaited;
    polar.acceptFrom = kDcIso12DEnough;
    ReadBlock fine = dc_reads::counted(0x0000, 12, 50, 3000);
    ReadBlock raw = dc_reads::counted(0x2000, 24, 50, 5000);
    raw.awaited = kDcIso12DAwaited;
    raw.acceptFrom = kDcIso12DEnough;
    // Only the raw read ends the tick when it fails.
    raw.onFail = OnFail::EndTick;
    for (int k = 1; k <= kDcIso12DChannels; ++k) {
        // Channel k goes to box k-1 here, box 11+k in fine and box 23+k in raw; for k = 1 that is
        // boxes 0, 12 and 24, and for k = 12 it is 11, 23 and 35.
        polar.fields.push_back(channelField(k, widgets::valueBox(k - 1),
                                            RegisterForm::TwosComplement, 100000,
                                            DisplayForm::SignedFixed));
        fine.fields.push_back(channelField(k, widgets::valueBox(11 + k),
                                           RegisterForm::MagnitudeOnly, 10000, DisplayForm::Plain));
        // The raw field has no scale; its text comes only from dcIso12DRawCount.
        Field f;
        f.reg = k;
        f.form = RegisterForm::Unsigned;
        f.box = widgets::valueBox(23 + k);
        f.shown = &dcIso12DRawCount;
        raw.fields.push_back(f);
    }
    // The blocks are added in the order polar, fine, raw, each moved out of its local, and the
    // locals are not used afterwards.
    for (ReadBlock* b : {&polar, &fine, &raw}) {
        addBlock(std::move(*b));
    }
}
