#pragma once

#include <QString>

// What the user is told about the serial line, in one place.
namespace link_texts {

inline QString noPortChosen() {
    return QStringLiteral("未选择串口，请在“通讯参数”中选择端口。");
}
inline QString portNotOpen(const QString& port) {
    return QStringLiteral("串口 %1 未打开，请先打开串口。").arg(port);
}
inline QString cannotOpen(const QString& port, const QString& reason) {
    return QStringLiteral("无法打开串口 %1：%2").arg(port, reason);
}
// The reasons a serial device gives for not opening, with what the user can do about it.
inline QString deviceRefused(const QString& systemReason) {
    return QStringLiteral("%1\n请检查端口是否存在或被其他程序占用。").arg(systemReason);
}
inline QString deviceNotPermitted(const QString& systemReason, const QString& group) {
    return QStringLiteral("%1\n当前用户没有读写此串口的权限。串口设备属于 %2 组："
                          "请执行 sudo usermod -aG %2 $USER 把用户加入该组，"
                          "注销并重新登录后再打开串口。")
        .arg(systemReason, group);
}
inline QString portLost(const QString& port, const QString& reason) {
    return QStringLiteral("串口 %1 已断开（%2），请检查连接后重新打开。").arg(port, reason);
}
inline QString sendFailed(const QString& port) {
    return QStringLiteral("串口 %1 发送失败。").arg(port);
}
inline QString noSuchDevice() {
    return QStringLiteral("设备不存在");
}
inline QString deviceRemoved() {
    return QStringLiteral("设备已移除");
}
inline QString unsupportedSetting(const QString& what) {
    return QStringLiteral("串口不支持此设置：%1").arg(what);
}
inline QString badSettingsText(const QString& text) {
    return QStringLiteral("无效的通讯参数：%1").arg(text);
}
inline QString badPortName(const QString& name) {
    return QStringLiteral("无效的端口名称：%1").arg(name);
}

} // namespace link_texts
