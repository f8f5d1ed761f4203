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
    emit asking(m_current);
    // The read discards waiting input first: a late reply of the previous address must not be
    // taken for this one.
    const ExchangeRequest request =
        registerRead(static_cast<std::uint8_t>(m_current),
                     identificationStart(m_options.battery, m_options.upperBank),
                     kIdentificationRegisters, kIdentificationTimeoutMs);
    m_exchange->submit(request, this, [this](const ExchangeResult& result) { onReply(result); });
}

void AddressScan::onReply(const ExchangeResult& result) {
    if (result.verdict == Verdict::PortFailure) {
        m_running = false;
        emit lineFailed();
        return;
    }
    if (result.verdict == Verdict::Accepted) {
        m_anyFound = true;
        emit moduleFound(identify(m_current, result.reply, m_options.battery));
        if (!m_running) {
            return; // stopped by whoever heard of the module
        }
    }
    if (m_current >= m_options.last) {
        m_running = false;
        emit finished();
        return;
    }
    ++m_current;
    askCurrent();
}
