/*
 * Holds the analog output panel's captions, prompts, refusal messages and titles as shared
 * constants, so the panel, its prompt helpers and its calibration all draw on one copy of each
 * text.
 */
#pragma once

#include <QString>

// The user-facing texts of the analog output panel.
namespace analog_out_text {

inline const QString kTitle =
    QStringLiteral("QX-03858/03853/03859/03857 10路DA输出模块测试软件－Korvel");

// Indexed by channel from 0; the ten entries must stay in step with kChannels.
inline const QString kOutputLabels[] = {
    QStringLiteral("第一路输出:"), QStringLiteral("第二路输出:"), QStringLiteral("第三路输出:"),
    QStringLiteral("第四路输出:"), QStringLiteral("第五路输出:"), QStringLiteral("第六路输出:"),
    QStringLiteral("第七路输出:"), QStringLiteral("第八路输出:"), QStringLiteral("第九路输出:"),
    QStringLiteral("第十路输出:")};
// Same indexing as kOutputLabels, one caption per channel's calibration value box.
inline const QString kCalibrationLabels[] = {
    QStringLiteral("第一路校准值："), QStringLiteral("第二路校准值："),
    QStringLiteral("第三路校准值："), QStringLiteral("第四路校准值："),
    QStringLiteral("第五路校准值："), QStringLiteral("第六路校准值："),
    QStringLiteral("第七路校准值："), QStringLiteral("第八路校准值："),
    QStringLiteral("第九路校准值："), QStringLiteral("第十路校准值：")};
inline const QString kLockLabel = QStringLiteral("校准锁:");
inline const QString kSecondBlockErrors = QStringLiteral("校准值读取错误:");

inline const QString kTypePlaceholder = QStringLiteral("输出规格");
inline const QString kAllOutputsLabel = QStringLiteral("1-10路输出同步设置:");
inline const QString kAllCalibrationLabel = QStringLiteral("置数值 :");
inline const QString kUnitNote =
    QStringLiteral("校准:电流输出1个字代表2uA；电压输出1个字代表1mV(分辩率2.4mv)");
inline const QString kOverflowTitle = QStringLiteral("数据超范围提示");

inline const QString kUnlock = QStringLiteral("校准");
inline const QString kWriteType = QStringLiteral("输出规格设置");
inline const QString kReadType = QStringLiteral("规格读出");
inline const QString kWriteAllOutputs = QStringLiteral("同步输出设置");
inline const QString kWriteAllCalibration = QStringLiteral("同步输出置数");
inline const QString kManualCalibration = QStringLiteral("手动输出校准");
inline const QString kAutomaticCalibration = QStringLiteral("自动输出校准");
inline const QString kSingleOutput = QStringLiteral("单路输出设置");

// Confirmation question for unlocking calibration, shown with kConfirmUnlockTitle as its title.
inline const QString kConfirmUnlock = QStringLiteral("你确定要执行输出校准吗？按ENTER确认");
inline const QString kConfirmUnlockTitle = QStringLiteral("请在技术人员指导下操作");

inline const QString kAskChannel = QStringLiteral("请输入需要修改的数号");
inline const QString kAskChannelOrEnd = QStringLiteral("请输入需要修改的数号,输入11结束！");
inline const QString kChannelTitle = QStringLiteral("DA输出控制-路号");
inline const QString kAskManualValue = QStringLiteral("请输入需要写入的输出DA值");
inline const QString kManualValueTitle = QStringLiteral("手动校准DA输出");
inline const QString kManualValueDefault = QStringLiteral("5004");
inline const QString kAskOutput = QStringLiteral("请输入DA输出值");
inline const QString kOutputTitle = QStringLiteral("DA输出值修改");
// Asks for the measured output in mV for voltage types and uA for current types, the same units
// calibrationValue takes as `measured`.
inline const QString kAskMeasured =
    QStringLiteral("请输入输出读到的实际值(电压为mV/电流为uA),输入0不校准");
inline const QString kMeasuredTitle = QStringLiteral("输出实际值mV/uA");

// Title under which refuse() shows every refusal; the texts after it are refusal messages.
inline const QString kInputError = QStringLiteral("输入错误");
inline const QString kEmptyValue = QStringLiteral("输入值为空!");
inline const QString kValueMissing = QStringLiteral("输入值不能为空!");
inline const QString kOutOfRange = QStringLiteral("输入值超范围!");
inline const QString kNoType = QStringLiteral("请先选择输出规格！");

// The two outcomes reported after an output type is written.
inline const QString kTypeWritten = QStringLiteral("修改成功");
inline const QString kTypeNotWritten = QStringLiteral("修改不成功");

// The end of an automatic calibration: which channels took their value.
inline const QString kCalibrationReport = QStringLiteral("自动输出校准 %1");

inline const QString kPollNeverStops =
    QStringLiteral("本面板读数不停止：各命令在读数间隙发送，无需切换到调试");

} // namespace analog_out_text
