#pragma once

#include <QByteArray>
#include <cstdint>

namespace sim {

class Module;

// Modbus exception codes a module answers with.
enum class ExceptionCode : std::uint8_t {
    IllegalFunction = 0x01,
    IllegalAddress = 0x02,
    IllegalValue = 0x03,
    DeviceFailure = 0x04,
};

// The reply of `module` to a request frame with a good CRC addressed to it: standard replies to
// functions 3, 5, 6, 15 and 16, vendor replies of the profile's length, exception replies for
// unknown registers and bad values. Writes take effect. Empty when the module stays silent.
QByteArray answerRequest(Module& module, const QByteArray& frame);

QByteArray exceptionReply(const QByteArray& request, ExceptionCode code);

} // namespace sim
