#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "link/exchange.h"

// How a command sent to a module ended, in the words the technician reads: its caption, then
// 成功, 无应答, 应答不完整 (n/N 字节) or 异常 (code and meaning). Panels show it in their
// outcome line; the test report lists every one of a session.
struct CommandOutcome {
    enum class Kind {
        Success,
        Sent, // a broadcast: sent, no reply expected
        NoReply,
        Incomplete, // fewer bytes than the reply holds
        Exception,  // the module refused with a Modbus exception
        Faulty,     // a reply, but a wrong one (length, CRC, address, function) or a port failure
    };

    QDateTime time;
    QString caption;
    QByteArray request;
    QByteArray reply;
    Kind kind = Kind::NoReply;
    Verdict verdict = Verdict::Timeout;
    int expected = 0; // bytes the complete reply holds, as far as the request tells
    int exceptionCode = 0;

    static CommandOutcome of(const QString& caption, const ExchangeRequest& request,
                             const ExchangeResult& result);

    bool succeeded() const { return kind == Kind::Success || kind == Kind::Sent; }
    // "成功", "应答不完整 (3/8 字节)", "异常 (02 非法数据地址)" ...
    QString result() const;
    // "零点调试1: 成功"
    QString line() const;
};

// A name for a command no button of the panel started, from its frame: "读寄存器 0200H×16",
// "写寄存器 00E0H", "校准命令 0A 30".
QString requestCaption(const QByteArray& frame);

// The meaning of a Modbus exception code ("非法数据地址"), "" for a code without one.
QString exceptionMeaning(int code);
