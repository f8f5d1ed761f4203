// DcPower8Panel: eight channels, the automatic check over them, and the polarity switch.
#include <QVBoxLayout>

#include "panels/dc/dc_power_panels.h"
#include "panels/framework/check/quantity_check.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/window/panel_texts.h"
#include "workbench/prompter.h"

// Handed to the panel definition as its title.
const QString DcPower8Panel::kTitle =
    QStringLiteral("QX-77527/77528/77523 8路单相直流功率产品测试－Korvel");

namespace {

// Name of the debug-frame line edit that the constructor creates with the text 1; switchPolarity
// reads it as a word limited to 0 or 1.
const QString kDcPower8PolarityBox = QStringLiteral("Text7");

} // namespace

DcPower8Panel::DcPower8Panel(Workbench& bench)
    : DcPowerPanel(bench,
                   definition(QStringLiteral("DcPower8Panel"), kTitle, panel_text::kDebugWord),
                   kChannels) {
    addCalibrations(true, QStringLiteral("相位手动"));
    addEnergyClear();
    addCommand(widgets::lineEdit(debugFrame(), kDcPower8PolarityBox, QStringLiteral("1")));
    addCommand(QStringLiteral("Command5"), QStringLiteral("极性切换"),
               [this] { switchPolarity(); });
    // Both inserts go in front of the side layout's last item, so that item stays last and the
    // point lists land above the automatic-check box.
    side()->insertWidget(side()->count() - 1, pointListFrames(true, true));
    side()->insertWidget(side()->count() - 1, autoCheckBox());

    // With 8 channels the energy counters start at register 25, so the sixteen of them sit at 25,
    // 27, up to 55.
    ReadBlock block = measurementBlock(3 * kChannels + 1);
    QuantityCheckLayout layout;
    // Voltages are boxes 0 to 7, currents 8 to 15 and powers 16 to 23; the energy boxes from 24
    // are not checked.
    layout.voltages = checklayout::channels(boxes(0, kChannels));
    layout.currents = checklayout::channels(boxes(kChannels, kChannels));
    for (const QString& box : boxes(2 * kChannels, kChannels)) {
        layout.dcPowers.push_back(box);
    }
    addBlock((new QuantityCheck(this, layout))->checking(block));
    open();
}

// The prompt comes first, then register 0x004E gets the box's value, which must resolve to 0 or 1.
void DcPower8Panel::switchPolarity() {
    Prompter::instance().inform(QStringLiteral("量程切换在以下文本框中输入1时代表为正负极性测量；"
                                               "在文本框中输入0切换单极性测量！"),
                                QStringLiteral("提示"));
    WriteCommand polarity;
    polarity.reg = 0x004E;
    polarity.values = {CommandValue::word(kDcPower8PolarityBox, QStringLiteral("极性"), 0, 1)};
    polarity.dump = {8, ByteSpacing::Before, DumpPlacement::Append, CountMode::Set, {}};
    commands::run(*this, polarity);
}
