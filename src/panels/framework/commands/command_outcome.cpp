/*
 * Classifies a finished exchange into a CommandOutcome and words it. of records the request, reply
 * and verdict and picks the kind by a fixed order of checks. result and line turn the kind into
 * text. requestCaption names a request from its frame bytes when no button caption exists.
 */
#include "panels/framework/commands/command_outcome.h"

#include "link/modbus_frame.h"

namespace {

QString faultText(Verdict verdict) {
    switch (verdict) {
    case Verdict::WrongLength:
        return QStringLiteral("应答长度错误");
    case Verdict::BadCrc:
        return QStringLiteral("应答校验错误");
    case Verdict::WrongAddress:
        return QStringLiteral("应答地址错误");
    case Verdict::WrongFunction:
        return QStringLiteral("应答功能码错误");
    case Verdict::PortFailure:
        return QStringLiteral("串口故障");
    default:
        return QStringLiteral("应答错误");
    }
}

} // namespace

// Meanings of the standard Modbus exception codes. Any other code, such as 7 or 9, gets no words,
// and result then shows the hex code alone.
QString exceptionMeaning(int code) {
    switch (code) {
    case 1:
        return QStringLiteral("非法功能");
    case 2:
        return QStringLiteral("非法数据地址");
    case 3:
        return QStringLiteral("非法数据值");
    case 4:
        return QStringLiteral("从站设备故障");
    case 5:
        return QStringLiteral("确认");
    case 6:
        return QStringLiteral("从站设备忙");
    case 8:
        return QStringLiteral("存储奇偶性差错");
    case 10:
        return QStringLiteral("不可用网关路径");
    case 11:
        return QStringLiteral("网关目标设备响应失败");
    default:
        return {};
    }
}

CommandOutcome CommandOutcome::of(const QString& caption, const ExchangeRequest& request,
                                  const ExchangeResult& result) {
    CommandOutcome o;
    o.time = QDateTime::currentDateTime();
    o.caption = caption;
    o.request = request.frame;
    o.reply = result.reply;
    o.verdict = result.verdict;
    o.exceptionCode = result.exceptionCode;
    // A standard reply's own length wins over what the window awaited (some await more than a
    // complete reply holds); vendor replies are known only by the awaited count.
    const int standard = modbus::standardReplyLength(request.frame);
    // An exception reply is five bytes: address, function, code and two CRC bytes.
    o.expected = result.verdict == Verdict::Exception ? 5
                 : standard > 0                       ? standard
                                                      : request.awaited;
    const int received = static_cast<int>(result.reply.size());
    // The verdict checks come first and the reply length after them. A reply of 3 bytes where 8
    // are expected is Incomplete whatever its verdict, and a full-length reply counts as Success
    // only when Accepted.
    if (result.verdict == Verdict::NotSent) {
        o.kind = Kind::Sent;
    } else if (result.verdict == Verdict::Exception) {
        o.kind = Kind::Exception;
    } else if (result.verdict == Verdict::PortFailure) {
        o.kind = Kind::Faulty;
    } else if (received == 0) {
        o.kind = Kind::NoReply;
    } else if (received < o.expected) {
        o.kind = Kind::Incomplete;
    } else {
        o.kind = result.verdict == Verdict::Accepted ? Kind::Success : Kind::Faulty;
    }
    return o;
}

QString CommandOutcome::result() const {
    switch (kind) {
    case Kind::Success:
        return QStringLiteral("成功");
    case Kind::Sent:
        return QStringLiteral("已发送");
    case Kind::NoReply:
        return QStringLiteral("无应答");
    case Kind::Incomplete:
        return QStringLiteral("应答不完整 (%1/%2 字节)").arg(reply.size()).arg(expected);
    case Kind::Exception: {
        // Two upper-case hex digits: code 2 gives 02 followed by its meaning, and code 12 gives 0C
        // alone.
        const QString code = QStringLiteral("%1").arg(exceptionCode, 2, 16, QLatin1Char('0'));
        const QString meaning = exceptionMeaning(exceptionCode);
        return QStringLiteral("异常 (%1)")
            .arg(meaning.isEmpty() ? code.toUpper() : code.toUpper() + u' ' + meaning);
    }
    case Kind::Faulty:
        return faultText(verdict);
    }
    return {};
}

QString CommandOutcome::line() const {
    return caption + QStringLiteral(": ") + result();
}

QString requestCaption(const QByteArray& frame) {
    const auto byte = [&frame](int at) { return static_cast<std::uint8_t>(frame.at(at)); };
    const auto hex = [](int value, int digits) {
        return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
    };
    // A vendor frame needs four bytes and a standard one six; anything shorter gets the plain
    // caption.
    if (frame.size() < 4) {
        return QStringLiteral("命令");
    }
    const int function = byte(1);
    if (function == modbus::kVendor) {
        // Bytes 2 and 3 of a vendor frame are shown as two hex digits each.
        return QStringLiteral("校准命令 %1 %2").arg(hex(byte(2), 2), hex(byte(3), 2));
    }
    if (frame.size() < 6) {
        return QStringLiteral("命令");
    }
    // Register and count are read high byte first: 01 03 00 10 00 02 reads as register 0010H,
    // count 2.
    const QString reg = hex(byte(2) << 8 | byte(3), 4) + QLatin1Char('H');
    const int count = byte(4) << 8 | byte(5);
    switch (function) {
    case modbus::kReadHolding:
        return QStringLiteral("读寄存器 %1×%2").arg(reg).arg(count);
    case modbus::kWriteRegister:
    // For writes, bytes 4 and 5 hold a value or a count, which the caption leaves out, so only the
    // register is named.
    case modbus::kWriteRegisters:
        return QStringLiteral("写寄存器 %1").arg(reg);
    case modbus::kWriteCoil:
    case modbus::kWriteCoils:
        return QStringLiteral("写线圈 %1").arg(reg);
    default:
        return QStringLiteral("命令 %1").arg(hex(function, 2));
    }
}
