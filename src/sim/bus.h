#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "sim/module.h"

namespace sim {

enum class FaultKind { None, Silence, Short, Long, BadCrc, WrongAddress, Exception, Late };

// Faults to apply to replies: one-shot faults queued on demand are used first, then each reply
// suffers a random fault from `randomKinds` with probability `rate`.
struct FaultPlan {
    double rate = 0.0;
    std::vector<FaultKind> randomKinds;
    int lateMs = 2000; // delay of a Late reply
    std::uint32_t seed = 1;
};

struct Answer {
    QByteArray bytes;    // empty: the module stays silent
    int delayMs = 0;     // before the first byte
    FaultKind fault = FaultKind::None;
};

// A bus of simulated modules answering Modbus RTU requests.
class Bus {
public:
    Bus();
    ~Bus();

    Module& add(std::uint8_t address, const Profile& profile);
    // Adds a module by profile name or model code; nullptr if none is known.
    Module* add(std::uint8_t address, const QString& profileNameOrModel);
    Module* module(std::uint8_t address);
    void remove(std::uint8_t address);
    const std::vector<std::unique_ptr<Module>>& modules() const { return m_modules; }

    // Answers one complete request frame. Frames with a bad CRC, for no module, or broadcast
    // get silence (an empty answer).
    Answer handle(const QByteArray& frame);
    // Moves every module's live values to `nowMs`.
    void animate(qint64 nowMs);

    void setFaultPlan(const FaultPlan& plan);
    void queueFault(FaultKind kind); // applies to the next reply only
    int faultsInjected() const { return m_faultsInjected; }

    // Every frame received, oldest first.
    const QList<QByteArray>& received() const { return m_received; }
    void clearReceived() { m_received.clear(); }

private:
    FaultKind nextFault();
    QByteArray standardAnswer(Module& module, const QByteArray& frame);

    std::vector<std::unique_ptr<Module>> m_modules;
    FaultPlan m_plan;
    std::mt19937 m_random;
    std::vector<FaultKind> m_queued;
    int m_faultsInjected = 0;
    QList<QByteArray> m_received;
};

// Length of a complete request frame at the head of `bytes` (for splitting a byte stream into
// frames): 0 while more bytes are needed, -1 when the head is no known request.
int requestFrameLength(const QByteArray& bytes);

} // namespace sim
