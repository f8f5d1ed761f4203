// What the 12-channel isolated DC panels share.
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "panels/dc/dc_commands.h"
#include "panels/dc/dc_iso12_panels.h"
#include "panels/dc/dc_reads.h"
#include "panels/framework/commands/command_runner.h"

// This is the title of the confirmation dialogs for the zero-mask write and the setting writes.
const QString DcIso12Base::kSettingsTitle = QStringLiteral("更新是否主动上传");

namespace {

// Channels 1 to 6 are scaled by the range in Text1 and channels 7 to 12 by the range in Text2.
constexpr int kDcIso12GroupSize = 6;
const QString kDcIso12FirstGroup = QStringLiteral("Text1");
const QString kDcIso12SecondGroup = QStringLiteral("Text2");
const QString kDcIso12ZeroMaskBox = QStringLiteral("Texta");
// The zero-mask value typed in Texta is accepted only from 0 to 100.
constexpr int kDcIso12ZeroMaskMax = 100; // percent
constexpr int kDcIso12ZeroMaskTimeoutMs = 13000;
// Each accepted first read adds seven to Labtx1 in place of the block's own success count.
constexpr int kDcIso12FirstReadCount = 7;
constexpr int kDcIso12FirstReadTimeoutMs = 5000;

PanelDefinition dcIso12Definition(const QString& name, const QString& title,
                                  std::vector<PanelMode> modes) {
    // Starts from DcPanel::rangedDefinition and adds a 300 ms poll, the second counter, the
    // panel's modes and Command16 as the port toggle, which switches mode first.
    PanelDefinition d = DcPanel::rangedDefinition(name, title);
    d.pollIntervalMs = 300;
    d.secondCounter = true;
    d.modes = std::move(modes);
    d.portToggle = QStringLiteral("Command16");
    d.portToggleStyle = PortToggleStyle::SwitchModeFirst;
    return d;
}

} // namespace

DcIso12Base::DcIso12Base(Workbench& bench, const QString& name, const QString& title,
                         std::vector<PanelMode> modes, const Labels& labels)
    : DcPanel(bench, dcIso12Definition(name, title, std::move(modes))) {
    // Both range boxes start at 1 and feed the channel scaling chosen in channelField.
    addInputRow({{labels.firstGroup, kDcIso12FirstGroup, QStringLiteral("1")},
                 {labels.secondGroup, kDcIso12SecondGroup, QStringLiteral("1")}},
                QStringLiteral("请在文本框中输入实际量程(量程值详见产品标签)"));
    side()->addWidget(widgets::caption(this, QStringLiteral("先暂停读数，再点击修改！")));
}

Field DcIso12Base::channelField(int channel, const QString& box, RegisterForm form, double counts,
                                DisplayForm display) {
    Field f;
    f.reg = channel;
    f.form = form;
    f.scale = Scale::range(counts);
    // For example, channel 6 scales by Text1 and channel 7 by Text2.
    f.range = channel <= kDcIso12GroupSize ? kDcIso12FirstGroup : kDcIso12SecondGroup;
    f.display = display;
    f.box = box;
    return f;
}

ReadBlock DcIso12Base::firstRead(std::uint16_t start, std::uint16_t count, int pauseMs) {
    ReadBlock b = dc_reads::counted(start, count, pauseMs, kDcIso12FirstReadTimeoutMs);
    // The echo is cleared before this block, so each tick's echo starts with the first read.
    b.clearEchoBefore = true;
    // Clearing the block's own counter stops the accepted reply from being counted twice, since
    // onAccepted adds seven instead.
    b.successCounter.clear();
    b.onAccepted = [this](const BlockReply&) {
        bumpCounter(QStringLiteral("Labtx1"), kDcIso12FirstReadCount);
    };
    return b;
}

void DcIso12Base::addZeroMaskAndEnergyClear() {
    addCommand(widgets::caption(debugFrame(), QStringLiteral("零点值写入值:")));
    addCommand(widgets::lineEdit(debugFrame(), kDcIso12ZeroMaskBox, QStringLiteral("10")));
    // Writes the Texta value to register 0x00EE, adding the reply bytes to the count, and asks for
    // confirmation first.
    WriteCommand mask = dc_commands::registerWrite(
        QStringLiteral("Command25"), QStringLiteral("零点屏蔽设定"), 0x00EE,
        CommandValue::word(kDcIso12ZeroMaskBox, QStringLiteral("零点屏蔽值"), 0,
                           kDcIso12ZeroMaskMax),
        kDcIso12ZeroMaskTimeoutMs, QStringLiteral(" 00 EE=>"), CountMode::Add);
    mask.confirm = QStringLiteral("你确定要更新零点屏蔽值吗？按ENTER确认");
    mask.confirmTitle = kSettingsTitle;
    addCommand(commands::button(*this, debugFrame(), mask));
    // The energy clear follows the zero-mask button in the debug frame.
    addEnergyClear();
}
