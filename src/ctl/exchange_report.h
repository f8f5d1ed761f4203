#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>

struct ExchangeResult;

// One exchange as the traffic log shows it: what went out, what came back, the verdict.

// {"request": "05 06 …", "reply": "05 06 …", "verdict": "accepted", "bytes": 8}
QJsonObject exchangeJson(const QByteArray& request, const ExchangeResult& result);
// "sent      05 06 …" and "received  05 06 …  accepted".
QStringList exchangeLines(const QByteArray& request, const ExchangeResult& result);
// Why the exchange with `address` failed, in one line; empty when it was accepted.
QString exchangeFailure(int address, const ExchangeResult& result, int timeoutMs);
