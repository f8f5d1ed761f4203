#include "panels/ac/ac8_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>

#include "link/modbus_frame.h"
#include "panels/framework/decoding/field_maps.h"

const QString Ac8Panel::kTitle = QStringLiteral("QX-75529 8路交流产品测试窗口");

namespace {

const QString kGroupBox = QStringLiteral("Check2");

AcPowerLayout panelLayout() {
    AcPowerLayout l;
    l.name = QStringLiteral("Ac8Panel");
    l.title = Ac8Panel::kTitle;
    l.channels = 8;
    l.frequencies = 2;
    l.paths = 6;
    l.activeBox = 11;
    l.energyStart = 0x001C;
    l.frequencyLabel = QStringLiteral("AD%1频率:");
    l.energyLabel = QStringLiteral("KWh%1:");
    l.firstRangeLabel = QStringLiteral("1-4路量程:");
    l.secondRangeLabel = QStringLiteral("5-8路量程:");
    l.boxRows = 10;
    l.clearReg = 0x00DF;
    l.clearFunction = modbus::kWriteRegister;
    l.clearEcho = QStringLiteral("01 06 00 DF 00 00 =>");
    return l;
}

// Unticked, channels 1-4 read Text1(0) and 5-8 Text1(1); ticked, channels 1 and 5 read Text1(0)
// and the rest Text1(1).
Field groupedChannelField(const PanelWindow& panel, int channel) {
    const QString untickedGroup =
        channel <= 4 ? ChannelPanel::kFirstRange : ChannelPanel::kSecondRange;
    const QString tickedGroup =
        channel == 1 || channel == 5 ? ChannelPanel::kFirstRange : ChannelPanel::kSecondRange;
    Field field = ChannelPanel::channelField(channel, channel, untickedGroup);
    field.shown = fieldmap::rangeFrom(
        &panel, fieldmap::groupBy(&panel, kGroupBox, untickedGroup, tickedGroup), Scale::range());
    return field;
}

} // namespace

Ac8Panel::Ac8Panel(Workbench& bench) : AcPowerPanel(bench, panelLayout(), groupedChannelField) {
    QCheckBox* group = widgets::check(this, kGroupBox, QStringLiteral("75517H勾选"));
    rangeRow()->insertWidget(rangeRow()->count() - 1, group);
    connect(group, &QCheckBox::clicked, this, &Ac8Panel::showGroupCaptions);
    open();
}

void Ac8Panel::showGroupCaptions() {
    const bool ticked = control<QCheckBox>(kGroupBox)->isChecked();
    setTextOf(QStringLiteral("Label3(0)"),
              ticked ? QStringLiteral("1,5路量程") : QStringLiteral("1-4路量程"));
    setTextOf(QStringLiteral("Label3(1)"),
              ticked ? QStringLiteral("2-4,6-8路量程") : QStringLiteral("5-8路量程"));
}
