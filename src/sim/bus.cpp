/*
 * A simulated bus: handle logs each request, drops frames with a bad CRC, hands broadcasts to
 * every module, and otherwise joins the replies of all modules at the addressed station. One fault
 * per non-empty answer is then drawn, queued faults first, else at random by the fault plan, and
 * applied to the reply bytes or the delay. The random generator is reseeded from the plan whenever
 * the plan changes, so a given seed repeats the same faults.
 */
#include "sim/bus.h"

#include "link/modbus_frame.h"
#include "sim/identity.h"
#include "sim/profiles.h"
#include "sim/responder.h"

namespace sim {

namespace {

using modbus::byteAt;
using modbus::wordAt;

// The value a broadcast frame writes to the broadcast register, if it writes it.
std::optional<std::uint16_t> broadcastRegisterValue(const QByteArray& frame) {
    // A single-register write is eight bytes with its value at offset 4; a multi-register write
    // carries its first value after the count and byte-count fields, at offset 7, and needs at
    // least eleven bytes.
    const std::uint8_t function = byteAt(frame, 1);
    if (function == modbus::kWriteRegister && frame.size() == 8 &&
        wordAt(frame, 2) == identity::kBroadcastRegister) {
        return wordAt(frame, 4);
    }
    if (function == modbus::kWriteRegisters && frame.size() >= 11 &&
        wordAt(frame, 2) == identity::kBroadcastRegister) {
        return wordAt(frame, 7);
    }
    return std::nullopt;
}

} // namespace

// m_plan is declared before m_random, so the default plan's seed is set when the generator is
// built.
Bus::Bus() : m_random(m_plan.seed) {}

Bus::~Bus() = default;

Module& Bus::add(std::uint8_t address, const Profile& profile) {
    m_modules.push_back(std::make_unique<Module>(address, profile));
    return *m_modules.back();
}

Module* Bus::add(std::uint8_t address, const QString& profileNameOrModel) {
    const Profile* profile = findProfile(profileNameOrModel);
    if (!profile) {
        return nullptr;
    }
    // The code is kept only when the argument is a model code the profile serves; a profile name
    // adds the module with an empty code.
    const QString code = profile->serves(profileNameOrModel) ? profileNameOrModel : QString();
    m_modules.push_back(std::make_unique<Module>(address, *profile, code));
    return m_modules.back().get();
}

Module* Bus::module(std::uint8_t address) {
    for (const auto& module : m_modules) {
        if (module->address() == address) {
            return module.get();
        }
    }
    return nullptr;
}

void Bus::remove(std::uint8_t address) {
    // Removes every module at the address, while module() returns only the first.
    std::erase_if(m_modules, [address](const auto& m) { return m->address() == address; });
}

Answer Bus::handle(const QByteArray& frame) {
    // Frames are logged before the CRC check, so the log holds bad frames too.
    m_received.append(frame);
    if (m_received.size() > kReceivedCapacity) {
        m_received.removeFirst();
    }
    if (!requestCrcOk(frame)) {
        return {};
    }
    if (byteAt(frame, 0) == modbus::kBroadcastAddress) {
        takeBroadcast(frame);
        return {};
    }
    const int address = requestAddress(frame);
    Answer answer;
    for (const auto& module : m_modules) {
        if (module->address() == address) {
            answer.bytes.append(answerRequest(*module, frame));
        }
    }
    // With nobody answering, no fault is drawn, so a queued fault waits for the next real reply.
    if (answer.bytes.isEmpty()) {
        return answer;
    }
    applyFault(nextFault(), frame, answer);
    return answer;
}

// A write to the broadcast register goes to each module's identity handling; other broadcast
// writes are run so they take effect, their replies dropped; broadcast reads are ignored.
void Bus::takeBroadcast(const QByteArray& frame) {
    const auto value = broadcastRegisterValue(frame);
    for (const auto& module : m_modules) {
        if (value) {
            identity::takeBroadcast(*module, *value);
        } else if (byteAt(frame, 1) != modbus::kReadHolding) {
            answerRequest(*module, frame); // writes take effect; nobody answers a broadcast
        }
    }
}

void Bus::animate(qint64 nowMs) {
    for (const auto& module : m_modules) {
        if (module->profile().animate) {
            module->profile().animate(*module, nowMs);
        }
    }
}

void Bus::setFaultPlan(const FaultPlan& plan) {
    m_plan = plan;
    m_random.seed(plan.seed);
}

void Bus::queueFault(FaultKind kind) {
    m_queued.push_back(kind);
}

FaultKind Bus::nextFault() {
    if (!m_queued.empty()) {
        const FaultKind kind = m_queued.front();
        m_queued.pop_front();
        return kind;
    }
    if (m_plan.rate <= 0.0) {
        return FaultKind::None;
    }
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    // With a rate of 0.25, about one reply in four draws a fault.
    if (chance(m_random) >= m_plan.rate) {
        return FaultKind::None;
    }
    // An empty list of random kinds means every fault kind can be picked.
    const auto& kinds = m_plan.randomKinds.empty() ? allFaultKinds() : m_plan.randomKinds;
    std::uniform_int_distribution<std::size_t> pick(0, kinds.size() - 1);
    return kinds[pick(m_random)];
}

void Bus::corrupt(QByteArray& reply) {
    // Noise on the line hits the data as often as the CRC: half the time a data byte changes
    // under a CRC that no longer fits, so that a master that skips the check shows it.
    const auto size = static_cast<int>(reply.size());
    std::bernoulli_distribution dataHit(0.5);
    // Bytes from the fourth on: a changed byte count would make the reply too short instead.
    if (size > 5 && dataHit(m_random)) {
        // Positions run from the fourth byte to the last before the CRC: a seven-byte reply with
        // two data bytes can have byte 3 or 4 changed. An XOR with 1 to 255 always changes the
        // byte.
        std::uniform_int_distribution<int> position(3, size - 3);
        std::uniform_int_distribution<int> flip(1, 255);
        const int at = position(m_random);
        reply[at] = static_cast<char>(byteAt(reply, at) ^ flip(m_random));
        return;
    }
    // Otherwise the last CRC byte is inverted, which always changes it.
    reply[size - 1] = static_cast<char>(~reply.back());
}

void Bus::applyFault(FaultKind fault, const QByteArray& request, Answer& answer) {
    answer.fault = fault;
    switch (fault) {
    case FaultKind::None:
        return;
    case FaultKind::Silence:
        answer.bytes.clear();
        break;
    case FaultKind::Short:
        answer.bytes.chop(1);
        break;
    case FaultKind::Long:
        answer.bytes.append('\0');
        break;
    case FaultKind::BadCrc:
        corrupt(answer.bytes);
        break;
    case FaultKind::WrongAddress: {
        // Re-closed where there is a CRC to re-close, so that only the address is wrong.
        const bool closed = answer.bytes.size() >= 4;
        if (closed) {
            answer.bytes.chop(2);
        }
        answer.bytes[0] = static_cast<char>(byteAt(answer.bytes, 0) + 1);
        if (closed) {
            modbus::closeFrame(answer.bytes);
        }
        break;
    }
    case FaultKind::Exception:
        // The exception reply replaces the whole answer, however many modules answered.
        answer.bytes = exceptionReply(request, ExceptionCode::DeviceFailure);
        break;
    case FaultKind::Late:
        answer.delayMs = m_plan.lateMs;
        break;
    }
    // Every fault except None is counted, Late included.
    ++m_faultsInjected;
}

} // namespace sim
