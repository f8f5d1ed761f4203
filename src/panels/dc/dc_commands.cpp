#include "panels/dc/dc_commands.h"

#include "link/exchange.h"
#include "link/modbus_frame.h"
#include "panels/framework/calibration_catalog.h"
#include "panels/framework/calibration_guard.h"
#include "panels/framework/number_format.h"
#include "panels/framework/panel_texts.h"
#include "panels/framework/panel_window.h"
#include "workbench/prompter.h"

namespace dc_commands {

const QString kNoReply = QStringLiteral("数据无返回,请确认输入值是否正常");

void send(PanelWindow& panel, const EchoedCommand& command) {
    if (EchoBox* echo = panel.echo()) {
        echo->setText(numfmt::signColumn(panel.address()) + command.label);
    }
    ExchangeRequest request;
    request.frame = command.frame;
    request.awaited = command.awaited;
    request.timeoutMs = command.timeoutMs;
    request.test = LengthTest::NotEmpty;
    panel.submit(request, [echo = panel.echo(), command](const ExchangeResult& result) {
        if (!echo) {
            return;
        }
        if (result.reply.isEmpty()) {
            if (!command.noReplyText.isEmpty()) {
                echo->setText(command.noReplyText);
            }
            return;
        }
        echo->showReply(
            result.reply, command.awaited,
            {command.shown, ByteSpacing::After, DumpPlacement::Append, command.count, {}});
    });
}

void writeRegister(PanelWindow& panel, const RegisterWrite& write) {
    if (!write.confirm.isEmpty() &&
        Prompter::instance().question(write.confirm, write.confirmTitle,
                                      Prompter::Buttons::OkCancel,
                                      Prompter::Icon::Warning) != Prompter::Answer::Ok) {
        return;
    }
    send(panel, {modbus::writeRegister(panel.address(), write.reg, write.value), 8, write.timeoutMs,
                 write.label, 8, write.count, QString()});
}

CalCommand zeroCalibration() {
    CalCommand zero;
    zero.button = QStringLiteral("comi");
    zero.caption = QStringLiteral("零点调试");
    zero.sub = 0x1A;
    zero.command = CalByte::fixed(0x37);
    zero.awaited = 358;
    zero.timeoutMs = 25000;
    zero.lead = EchoLead::Address;
    zero.echoText = QStringLiteral(" 1A 37=>");
    zero.dump = {256, ByteSpacing::After, DumpPlacement::Append, CountMode::Set, {}};
    return zero;
}

CalCommand allRatedCalibration() {
    const GuardPair guard = calibrationGuard();
    CalCommand rated =
        cal::allRated(QStringLiteral("Command11"), QStringLiteral("所有额定值校准"), 359, 25000);
    rated.lead = EchoLead::Address;
    rated.echoText = QStringLiteral(" CE 1A 31 ") +
                     numfmt::hexBytes(QByteArray{static_cast<char>(guard.first),
                                                 static_cast<char>(guard.second)},
                                      numfmt::HexSeparator::Between) +
                     QStringLiteral(" =>");
    rated.dump = {359, ByteSpacing::After, DumpPlacement::Append, CountMode::Add, {}};
    return rated;
}

std::optional<int> comboCode(PanelWindow& panel, const QString& combo, int max) {
    const auto code = numfmt::leadingInteger(panel.textOf(combo));
    if (!code || *code < 0 || *code > max) {
        Prompter::instance().inform(QStringLiteral("请在列表中选择一项设置,未发送任何命令！"),
                                    panel_text::kInputTitle, Prompter::Icon::Warning);
        return std::nullopt;
    }
    return static_cast<int>(*code);
}

std::optional<int> typedNumber(PanelWindow& panel, const QString& box, int min, int max,
                               const QString& what) {
    const auto value = numfmt::parseInteger(panel.textOf(box), min, max);
    if (!value) {
        Prompter::instance().inform(
            QStringLiteral("%1应为%2至%3的整数,未发送任何命令！").arg(what).arg(min).arg(max),
            panel_text::kInputTitle, Prompter::Icon::Warning);
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

} // namespace dc_commands
