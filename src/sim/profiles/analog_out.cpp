#include "sim/profiles/analog_out.h"

#include <QString>

#include "link/analog_out_unlock.h"
#include "link/modbus_frame.h"
#include "sim/module.h"
#include "sim/profile_kit.h"
#include "sim/responder.h"

namespace sim {

namespace analog_out_module {

namespace {

const QString kTypeVar = QStringLiteral("outputType");

struct ModelType {
    QChar ending;
    std::uint8_t code;
    std::uint16_t nominalCalibration; // calibration value of an output that needs no correction
};
// 0-5 V, 0-20 mA, 0-10 V, 4-20 mA.
const ModelType kModelTypes[] = {
    {u'9', 0x33, 5000}, {u'3', 0x32, 10000}, {u'8', 0x31, 5000}, {u'7', 0x34, 10000}};

const ModelType& modelType(const QString& modelCode) {
    for (const ModelType& type : kModelTypes) {
        if (!modelCode.isEmpty() && modelCode.back() == type.ending) {
            return type;
        }
    }
    return kModelTypes[2];
}

// The calibration values take writes only while the lock holds the unlock value.
const WriteLock kAnalogOutCalibrationLock{.lock = kLock,
                                          .unlockValue = kDefaultUnlockValue,
                                          .first = kCalibration,
                                          .count = kChannelCount,
                                          .refusal = ExceptionCode::DeviceFailure};

QByteArray writeEcho(const QByteArray& frame) {
    return modbus::closed(frame.left(6));
}

// The type register shares its address with the last model-code register of the
// identification block; the firmware tells them apart by the request: a one-register access
// at 0x0057 is the output type, the eight-register identification read is the model code.
std::optional<QByteArray> answer(Module& module, const QByteArray& frame) {
    if (frame.size() < 8) {
        return std::nullopt;
    }
    const std::uint8_t function = modbus::byteAt(frame, 1);
    const std::uint16_t start = modbus::wordAt(frame, 2);
    const bool typeAccess = start == kType;
    switch (function) {
    case modbus::kReadHolding:
        if (typeAccess && modbus::wordAt(frame, 4) == 1) {
            const auto type = static_cast<std::uint16_t>(module.vars()[kTypeVar]);
            QByteArray reply;
            reply.append(frame[0]);
            reply.append(frame[1]);
            reply.append(char(2));
            reply.append(static_cast<char>(type >> 8));
            reply.append(static_cast<char>(type & 0xFF));
            return modbus::closed(reply);
        }
        return std::nullopt;
    case modbus::kWriteRegister:
        if (typeAccess) {
            module.vars()[kTypeVar] = modbus::wordAt(frame, 4);
            return writeEcho(frame);
        }
        return refuseLockedWrite(module, frame, kAnalogOutCalibrationLock);
    case modbus::kWriteRegisters:
        if (typeAccess && modbus::wordAt(frame, 4) == 1 && frame.size() >= 11) {
            module.vars()[kTypeVar] = modbus::wordAt(frame, 7);
            return writeEcho(frame);
        }
        return refuseLockedWrite(module, frame, kAnalogOutCalibrationLock);
    default:
        return std::nullopt;
    }
}

} // namespace

} // namespace analog_out_module

std::vector<Profile> analogOutProfiles() {
    using namespace analog_out_module;
    Profile profile = baseProfile(QStringLiteral("analog-out"), QStringLiteral("H03858"));
    profile.otherCodes = {"H03853", "H03859", "H03857"};
    profile.blocks = {{kOutputs, kChannelCount}, {kLock, 1 + kChannelCount}};
    profile.init = [](Module& module) {
        const ModelType& type = modelType(module.modelCode());
        module.vars()[kTypeVar] = 0x3000 | type.code;
        for (int channel = 0; channel < kChannelCount; ++channel) {
            module.setReg(static_cast<std::uint16_t>(kCalibration + channel),
                          type.nominalCalibration);
        }
    };
    profile.custom = answer;
    return {profile};
}

} // namespace sim
