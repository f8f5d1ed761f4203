#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// The registers of the ten-channel analog output modules, and the names of the panel's controls
// and of the requests its buttons file for the next tick.
namespace analog_out {

inline constexpr std::uint16_t kOutputRegisters = 0x0000;
// The lock, followed by the ten calibration values (channel n at kLockRegister + n).
inline constexpr std::uint16_t kLockRegister = 0x0027;
inline constexpr std::uint16_t kCalibrationRegisters = 0x0028;
inline constexpr std::uint16_t kTypeRegister = 0x0057;

// The pause before each request the tick serves, and before the lock read.
inline constexpr int kRequestPauseMs = 50;
inline constexpr int kLockPauseMs = 30;

inline const QString kUnlockRequest = QStringLiteral("unlock");
inline const QString kTypeWriteRequest = QStringLiteral("typeWrite");
inline const QString kAllOutputsRequest = QStringLiteral("allOutputs");
inline const QString kManualRequest = QStringLiteral("manualCalibration");
inline const QString kAllCalibrationRequest = QStringLiteral("allCalibration");
inline const QString kTypeReadRequest = QStringLiteral("typeRead");

inline const QString kTypeCombo = QStringLiteral("Combo1");
inline const QString kAllOutputsBox = QStringLiteral("Text2");
inline const QString kAllCalibrationBox = QStringLiteral("Text1");
inline const QString kUnlockButton = QStringLiteral("Command11");
// The buttons the lock opens.
inline const QStringList kCalibrationButtons = {
    QStringLiteral("Command5"), QStringLiteral("Command4"), QStringLiteral("Command7")};

} // namespace analog_out
