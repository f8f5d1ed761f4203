#pragma once

#include <QByteArray>
#include <QString>

// How an exchange judges what came back. Every window states its own length test; on top of it
// replies of the standard functions (3, 5, 6, 15, 16) must carry a good CRC, the request's
// address and function. Vendor (0xCE) replies are judged by length alone.
enum class LengthTest { Exactly, AtLeast, NotEmpty };

enum class Verdict {
    Accepted,
    Timeout,       // nothing arrived within the time limit
    WrongLength,   // failed the length test
    BadCrc,        // standard reply whose CRC does not match
    WrongAddress,  // standard reply from another address
    WrongFunction, // standard reply to another function
    Exception,     // Modbus exception reply (function | 0x80)
    PortFailure,   // the port could not be opened, or vanished mid-wait
    NotSent,       // broadcast: sent, no reply expected
};

QString verdictText(Verdict verdict);

bool passesLengthTest(int received, int awaited, LengthTest test);

// A five-byte exception reply to `request` with a good CRC; its code goes to *code.
bool isExceptionReply(const QByteArray& request, const QByteArray& reply, int* code = nullptr);

// Length the reply must have, as far as the bytes received so far tell: 5 for an exception
// reply, 5 + byte count for a read, 8 for a write; 0 while unknown and always for the vendor
// function, whose replies wait for their N bytes or their time limit.
int impliedReplyLength(const QByteArray& request, const QByteArray& replySoFar);

// How many more bytes must arrive before the wait can end on them: the rest of the `awaited`
// bytes, or sooner the rest of the frame the reply's header implies, or of the five bytes that
// hold an exception reply and tell a read's length. At least 1.
int bytesStillAwaited(const QByteArray& request, const QByteArray& replySoFar, int awaited);

// Whether at least `awaited` bytes arrived and the frame they begin with is sound (CRC, address,
// function, register count): the bytes a display may still take from a reply that failed an
// exact length test. A corrupted reply never qualifies.
bool soundAtLeast(const QByteArray& request, const QByteArray& reply, int awaited);

// The complete judgement. `exceptionCode` receives the code of an exception reply.
Verdict judgeReply(const QByteArray& request, const QByteArray& reply, int awaited, LengthTest test,
                   int* exceptionCode = nullptr);
