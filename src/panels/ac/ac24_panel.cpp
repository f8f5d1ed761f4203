#include "panels/ac/ac24_panel.h"

#include "panels/framework/calibration_catalog.h"

const QString Ac24Panel::kTitle = QStringLiteral("QX-75379 12路/24路产品测试窗口");

namespace {

constexpr int kChannels = 24;

PanelDefinition panelDefinition() {
    PanelDefinition s;
    s.name = QStringLiteral("Ac24Panel");
    s.title = Ac24Panel::kTitle;
    s.clearEchoEachTick = true;
    s.commandBox = true;
    s.debugControls = {QStringLiteral("Comv"),     QStringLiteral("comi"),
                       QStringLiteral("Comfzjz"),  QStringLiteral("comzbzj"),
                       QStringLiteral("Command7"), QStringLiteral("FraOrder"),
                       QStringLiteral("Command10")};
    s.neverEnabled = {QStringLiteral("ComPhaseAngle")};
    return s;
}

AcChannelDesign panelDesign() {
    AcChannelDesign d;
    d.values.rows = 12;
    d.values.add(1, kChannels, QStringLiteral("%1路:"));
    d.firstRangeLabel = QStringLiteral("1-12路量程:");
    d.secondRangeLabel = QStringLiteral("13-24路量程:");
    d.note = QStringLiteral("注:量程参数请对照产品标签上的输入量程填入");
    CalCommand second =
        cal::secondGroup(QStringLiteral("Command10"), QStringLiteral("额定值校正2"), 38, 13000);
    second.lead = EchoLead::SubFunction;
    d.commands = {
        cal::zeroFirst(QStringLiteral("comi"), QStringLiteral("零点调试1"), 38, 13000),
        cal::zeroSecond(QStringLiteral("Comv"), QStringLiteral("零点调试2"), 38, 13000),
        cal::firstGroup(QStringLiteral("comzbzj"), QStringLiteral("额定值校正1"), 38, 13000),
        second,
        cal::singleChannel(QStringLiteral("Comfzjz"), QStringLiteral("单路校正"), 5, 13000),
        cal::initialPhase(QStringLiteral("Command7"), QStringLiteral("置初始相位值"), 8, 500),
    };
    return d;
}

} // namespace

Ac24Panel::Ac24Panel(Workbench& bench) : AcChannelPanel(bench, panelDefinition(), panelDesign()) {
    ReadBlock block;
    block.start = 0x0000;
    block.count = kChannels;
    block.timeoutMs = 1000;
    for (int i = 1; i <= kChannels; ++i) {
        block.fields.push_back(channelField(i, i, i <= 12 ? kFirstRange : kSecondRange));
    }
    addBlock(std::move(block));
    open();
}
