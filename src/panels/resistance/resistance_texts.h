/*
 * Holds the texts the resistance panels show: window titles, frame and button captions, echo
 * prefixes, and the status of each read and write. Several are templates whose %1 the panels fill
 * with QString::arg. Some are combined with other text rather than shown as they stand, so
 * changing one can change more than the wording in one place.
 */
#pragma once

#include <QString>

// The user-facing texts of the resistance panels.
namespace resistance_text {

inline const QString kTitle = QStringLiteral("8路/16路电阻值采集模块产品测试窗口");
inline const QString kTitleB = QStringLiteral("新 8路/16路电阻值采集模块产品测试窗口");

// Filled with the channel number in channelFrame, one caption per value box.
inline const QString kChannelLabel = QStringLiteral("%1路电阻:");
// Shown by channelText for the all-ones value.
inline const QString kOverRange = QStringLiteral("超量程或断线");
// Shown by channelTextB when the low 31 bits are all set.
inline const QString kOpenInput = QStringLiteral("断线");

// Used as the range frame title and, with 状态 appended, as the caption of the range status in the
// panel's shown list.
inline const QString kRangeFrame = QStringLiteral("电阻量程");
inline const QString kReadRange = QStringLiteral("电阻量程规格读出");
inline const QString kWriteRange = QStringLiteral("电阻量程设置");
inline const QString kRangeStatus = QStringLiteral("读取状态");
inline const QString kTypeBoxes = QStringLiteral("类型");
// Filled with i + 1 for type box i, so the first box is numbered 1.
inline const QString kTypeLabel = QStringLiteral("%1路:");

// Echo prefixes; request() follows them with the frame's bytes.
inline const QString kReadResistanceEcho = QStringLiteral(" >>读电阻:");
inline const QString kReadRangeEcho = QStringLiteral(" >>读量程:");
// The channel block's failure text. It pairs with error type 1, and the text below pairs with the
// range read's error type 3.
inline const QString kChannelsFailed = QStringLiteral("Error! 通讯错误1 ");
inline const QString kRangeFailed = QStringLiteral("Error! 通讯错误3 ");
inline const QString kNoRange = QStringLiteral("请先选择量程！");

// The newer series.
inline const QString kRangeFrameB = QStringLiteral("电阻量程值修改");
inline const QString kRangeList = QStringLiteral("型号或量程");
inline const QString kChannelOff = QStringLiteral("通道关闭 ");
inline const QString kChannelBox = QStringLiteral("路数:");
inline const QString kChannelCaption = QStringLiteral("%1路");
inline const QString kBadRangeText = QStringLiteral("“%1”不是可设置的型号或量程,请从列表中选择！");
inline const QString kChannelMismatch = QStringLiteral("路数%1与所选通道不一致,请重新选择通道！");

inline const QString kCompensationFrame = QStringLiteral("线阻补偿操作部分");
inline const QString kCompensationUnit = QStringLiteral("单位：0.001Ω");
inline const QString kCompensationValue = QStringLiteral("补偿值:");
inline const QString kCompensationWhat = QStringLiteral("补偿值");
inline const QString kUnlock = QStringLiteral("解锁");
inline const QString kLock = QStringLiteral("加锁");
inline const QString kWrite = QStringLiteral("写入");
inline const QString kUnlockOk = QStringLiteral("解锁成功");
inline const QString kUnlockFailed = QStringLiteral("解锁错误");
inline const QString kLockOk = QStringLiteral("加锁成功");
inline const QString kLockFailed = QStringLiteral("加锁错误");
inline const QString kCompensationOk = QStringLiteral("补偿写入成功");
inline const QString kCompensationFailed = QStringLiteral("补偿写入错误");
inline const QString kCompensationTooLarge = QStringLiteral("线性校准超出范围，按ENTER确认");
inline const QString kCompensationTitle = QStringLiteral("线性校准");

inline const QString kCommonFrame = QStringLiteral("共点设置");
inline const QString kCommonOff = QStringLiteral("共点关");
inline const QString kCommonOn = QStringLiteral("共点开");
inline const QString kCommonWrite = QStringLiteral("共点设置");
inline const QString kCommonReadOk = QStringLiteral("共点读取成功");
inline const QString kCommonReadFailed = QStringLiteral("共点读取错误");
inline const QString kCommonWriteOk = QStringLiteral("共点修改成功");
inline const QString kCommonWriteFailed = QStringLiteral(" 共点修改出错");

inline const QString kSegmentFrame = QStringLiteral("自动分段设置");
inline const QString kSegmentOff = QStringLiteral("分段关");
inline const QString kSegmentOn = QStringLiteral("分段开");
inline const QString kSegmentWrite = QStringLiteral("分段设置");
inline const QString kSegmentReadOk = QStringLiteral("分段读取成功");
inline const QString kSegmentReadFailed = QStringLiteral("分段读取错误");
inline const QString kSegmentWriteOk = QStringLiteral("分段修改成功");
inline const QString kSegmentWriteFailed = QStringLiteral(" 分段修改出错");

} // namespace resistance_text
