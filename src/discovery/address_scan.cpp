#include "discovery/address_scan.h"

#include "link/exchange.h"
#include "link/standard_requests.h"

AddressScan::AddressScan(Exchange* exchange, QObject* parent)
    : QObject(parent), m_exchange(exchange) {}

void AddressScan::start(const ScanOptions& options) {
    stop();
    m_options = options;
    m_current = options.first;
    m_anyFound = false;
    m_running = true;
    if (!options.rangeValid()) {
        m_running = false;
        emit finished();
        return;
    }
    askCurrent();
}

void AddressScan::stop() {
    m_running = false;
    m_exchange->dropRequestsOf(this);
}

void AddressScan::askCurrent() {
    // The read discards waiting input first: a late reply of the previous address must not be
    // taken for this one.
    ExchangeRequest request =
        registerRead(static_cast<std::uint8_t>(m_current),
                     identificationStart(m_options.battery, m_options.upperBank),
                     kIdentificationRegisters, kIdentificationTimeoutMs);
    request.source = kScanSource;
    m_exchange->submit(request, this, [this](const ExchangeResult& result) { onReply(result); });
    // Told once the request is on its way, so that whatever shows it costs no line time.
    emit asking(m_current);
}

void AddressScan::onReply(const ExchangeResult& result) {
    if (result.verdict == Verdict::PortFailure) {
        m_running = false;
        emit lineFailed();
        return;
    }
    const int answered = m_current;
    const bool last = answered >= m_options.last;
    // The next address is asked before the module is reported: listing it then takes place
    // while the request crosses the line. Replies come one at a time, so reports stay in
    // address order.
    if (!last) {
        ++m_current;
        askCurrent();
    }
    const std::uint16_t block = identificationStart(m_options.battery, m_options.upperBank);
    // A module that refuses the read with an exception is there all the same.
    const bool refused = result.verdict == Verdict::Exception;
    if (result.verdict == Verdict::Accepted || refused) {
        m_anyFound = true;
        emit moduleFound(refused ? refusedIdentification(answered, result.exceptionCode, block)
                                 : identify(answered, result.reply, m_options.battery, block));
        if (!m_running) {
            return; // stopped by whoever heard of the module; stop() withdrew the next request
        }
    }
    if (last) {
        m_running = false;
        emit finished();
    }
}
