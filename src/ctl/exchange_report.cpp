/*
 * Turns one request and its ExchangeResult into the three shapes qxctl reports: a JSON object, two
 * lines in the traffic log's layout, and a one-line failure reason. All three take the reply's
 * verdict wording from replyVerdict, so the console and the traffic log describe a reply the same
 * way.
 */
#include "ctl/exchange_report.h"

#include "link/exchange.h"
#include "link/traffic_log.h"

namespace {

// Dresses the result as a received traffic entry carrying only the verdict and exception code, so
// trafficVerdictText words it exactly as the traffic log would.
QString replyVerdict(const ExchangeResult& result) {
    TrafficEntry entry;
    entry.direction = TrafficEntry::Direction::Received;
    entry.verdict = result.verdict;
    entry.exceptionCode = result.exceptionCode;
    return trafficVerdictText(entry);
}

} // namespace

QJsonObject exchangeJson(const QByteArray& request, const ExchangeResult& result) {
    return {
        {QStringLiteral("request"), trafficHexText(request)},
        {QStringLiteral("reply"), trafficHexText(result.reply)},
        {QStringLiteral("verdict"), replyVerdict(result)},
        {QStringLiteral("bytes"), result.reply.size()},
    };
}

QStringList exchangeLines(const QByteArray& request, const ExchangeResult& result) {
    const auto line = [](TrafficEntry::Direction direction, const QString& rest) {
        // The direction word is padded to ten characters so the hex of the sent and received lines
        // starts in the same column.
        return trafficDirectionText(direction).leftJustified(10) + rest;
    };
    // With an empty reply, as after a timeout, the received line holds only the verdict, without
    // the two-space gap.
    return {line(TrafficEntry::Direction::Sent, trafficHexText(request)),
            line(TrafficEntry::Direction::Received,
                 (result.reply.isEmpty() ? QString()
                                         : trafficHexText(result.reply) + QStringLiteral("  ")) +
                     replyVerdict(result))};
}

QString exchangeFailure(int address, const ExchangeResult& result, int timeoutMs) {
    switch (result.verdict) {
    case Verdict::Accepted:
    // NotSent also yields an empty reason, like an accepted exchange.
    case Verdict::NotSent:
        return {};
    case Verdict::Timeout:
        return QStringLiteral("Address %1 did not answer within %2 ms.")
            .arg(address)
            .arg(timeoutMs);
    case Verdict::PortFailure:
        return QStringLiteral("The line failed before address %1 answered.").arg(address);
    case Verdict::Exception:
        return QStringLiteral("Address %1 refused the request (%2).")
            .arg(address)
            .arg(replyVerdict(result));
    // Every other verdict is shown with its verdict text and the reply's hex, which may be empty.
    default:
        return QStringLiteral("Address %1 answered wrong (%2): %3.")
            .arg(address)
            .arg(replyVerdict(result), trafficHexText(result.reply));
    }
}
