/*
 * Configures the AC power panel for the Ac8 model. A per-channel field maker picks each channel's
 * range box from the Check2 tick. The constructor adds Check2 to the range row and keeps the two
 * range captions in step with it.
 */
#include "panels/ac/ac8_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>

#include "panels/framework/decoding/field_maps.h"

const QString Ac8Panel::kTitle = AcPowerPanel::title(AcPowerModel::Ac8);

namespace {

const QString kAc8GroupBox = QStringLiteral("Check2");

// Unticked, channels 1-4 read Text1(0) and 5-8 Text1(1); ticked, channels 1 and 5 read Text1(0)
// and the rest Text1(1).
Field ac8GroupedChannelField(const PanelWindow& panel, int channel) {
    const QString untickedGroup =
        channel <= 4 ? ChannelPanel::kFirstRange : ChannelPanel::kSecondRange;
    const QString tickedGroup =
        channel == 1 || channel == 5 ? ChannelPanel::kFirstRange : ChannelPanel::kSecondRange;
    Field field = ChannelPanel::channelField(channel, channel, untickedGroup);
    // groupBy chooses between the two group names by the state of Check2, and rangeFrom scales by
    // the chosen box. For example, channel 3 reads Text1(0) unticked and Text1(1) ticked.
    field.shown = fieldmap::rangeFrom(
        &panel, fieldmap::groupBy(&panel, kAc8GroupBox, untickedGroup, tickedGroup),
        Scale::range());
    return field;
}

} // namespace

Ac8Panel::Ac8Panel(Workbench& bench)
    : AcPowerPanel(bench, AcPowerModel::Ac8, ac8GroupedChannelField) {
    QCheckBox* group = widgets::check(this, kAc8GroupBox, QStringLiteral("75517H勾选"));
    // Inserted just before the row's last item rather than after it.
    rangeRow()->insertWidget(rangeRow()->count() - 1, group);
    // clicked fires on user clicks and not on setChecked, so the captions follow the user's tick.
    connect(group, &QCheckBox::clicked, this, &Ac8Panel::showGroupCaptions);
    open();
}

void Ac8Panel::showGroupCaptions() {
    const bool ticked = control<QCheckBox>(kAc8GroupBox)->isChecked();
    setTextOf(QStringLiteral("Label3(0)"),
              ticked ? QStringLiteral("1,5路量程") : QStringLiteral("1-4路量程"));
    setTextOf(QStringLiteral("Label3(1)"),
              ticked ? QStringLiteral("2-4,6-8路量程") : QStringLiteral("5-8路量程"));
}
