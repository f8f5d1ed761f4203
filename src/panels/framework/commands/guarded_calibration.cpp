/*
 * Assembles a vendor-layout WriteCommand whose values are, in order, the command byte, the target
 * and the two guard bytes. Only button, caption and timeout are set besides them.
 */
#include "panels/framework/commands/guarded_calibration.h"

WriteCommand guardedCalibration(const QString& button, const QString& caption, std::uint8_t command,
                                CommandValue target, int timeoutMs) {
    WriteCommand c;
    c.button = button;
    c.caption = caption;
    c.layout = FrameLayout::Vendor;
    c.values = {CommandValue::fixed(command), std::move(target), CommandValue::guardFirst(),
                CommandValue::guardSecond()};
    c.timeoutMs = timeoutMs;
    return c;
}
