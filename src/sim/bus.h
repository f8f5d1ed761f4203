#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "sim/fault_plan.h"
#include "sim/module.h"

namespace sim {

struct Answer {
    QByteArray bytes; // empty: the module stays silent
    int delayMs = 0;  // before the first byte
    FaultKind fault = FaultKind::None;
};

// A bus of simulated modules answering Modbus RTU requests.
class Bus {
public:
    // The log of received frames keeps this many, oldest dropped first.
    static constexpr int kReceivedCapacity = 10000;

    Bus();
    ~Bus();

    Module& add(std::uint8_t address, const Profile& profile);
    // Adds a module by profile name or model code; nullptr if none is known.
    Module* add(std::uint8_t address, const QString& profileNameOrModel);
    // The first module at `address`, or nullptr.
    Module* module(std::uint8_t address);
    void remove(std::uint8_t address);
    const std::vector<std::unique_ptr<Module>>& modules() const { return m_modules; }

    // Answers one complete request frame. Frames with a bad CRC, for no module, or broadcast
    // get silence (an empty answer). Modules sharing an address all answer at once, as they
    // would on a real line.
    Answer handle(const QByteArray& frame);
    // Moves every module's live values to `nowMs`.
    void animate(qint64 nowMs);

    void setFaultPlan(const FaultPlan& plan);
    const FaultPlan& faultPlan() const { return m_plan; }
    void queueFault(FaultKind kind); // applies to the next reply only
    int faultsInjected() const { return m_faultsInjected; }

    // Every frame received, oldest first.
    const QList<QByteArray>& received() const { return m_received; }
    void clearReceived() { m_received.clear(); }

private:
    FaultKind nextFault();
    void applyFault(FaultKind fault, const QByteArray& request, Answer& answer);
    void corrupt(QByteArray& reply);
    void takeBroadcast(const QByteArray& frame);

    std::vector<std::unique_ptr<Module>> m_modules;
    FaultPlan m_plan;
    std::mt19937 m_random;
    std::deque<FaultKind> m_queued;
    int m_faultsInjected = 0;
    QList<QByteArray> m_received;
};

// Length of a complete request frame at the head of `bytes` (for splitting a byte stream into
// frames): 0 while more bytes are needed, -1 when the head is no known request.
int requestFrameLength(const QByteArray& bytes);
// Whether a complete request frame carries a good CRC. Most frames end with it; the nine-byte
// vendor frames carry it after their first four bytes.
bool requestCrcOk(const QByteArray& frame);
// Some modules also take frames with a two-byte address: 0xFE, address high, address low, then
// the request from its function code on. No function code is 0, which tells them apart from a
// standard frame to address 0xFE.
bool isWideAddressFrame(const QByteArray& frame);
// The module address a request is for; -1 for a wide address beyond one byte.
int requestAddress(const QByteArray& frame);

} // namespace sim
