/*
 * Turns serial settings and the line's open, lost and demo flags into the one-line text of the
 * main window's status bar. Parity is stored as a lowercase letter and mapped to a word.
 */
#include "shell/line_status.h"

#include "link/serial_settings.h"

namespace {

QString parityName(QChar letter) {
    switch (letter.toLatin1()) {
    case 'o':
        return QStringLiteral("奇");
    case 'e':
        return QStringLiteral("偶");
    case 'm':
        return QStringLiteral("标志");
    case 's':
        return QStringLiteral("空格");
    // Any letter other than o, e, m or s, including 'n', reads as no parity.
    default:
        return QStringLiteral("无");
    }
}

QString openText(const LineState& state) {
    // A lost line is reported ahead of the open flag, whichever value that flag holds.
    if (state.lost) {
        return QStringLiteral("已断开，设备接回后自动重新打开");
    }
    return state.open ? QStringLiteral("已打开") : QStringLiteral("已关闭");
}

} // namespace

QString lineStatusText(const SerialSettings& settings, const LineState& state) {
    // An empty port name short-circuits, so the speed and framing fields are not shown at all.
    if (settings.portName.isEmpty()) {
        return QStringLiteral("未选择串口");
    }
    const QString port = state.demo ? QStringLiteral("演示总线（模拟模块，非真实串口）")
                                    : QStringLiteral("串口：%1").arg(settings.portName);
    return QStringLiteral("%1 | 波特率：%2 | 校验：%3 | 数据位：%4 | 停止位：%5 | %6")
        .arg(port)
        .arg(settings.baudRate)
        .arg(parityName(settings.parity))
        .arg(settings.dataBits)
        .arg(settings.stopBits, openText(state));
}
