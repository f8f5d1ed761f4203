/*
 * Builds shared DC poll pieces: a block that accepts replies of at least full length, pauses
 * first, continues on failure and counts successes in Labtx1, and a raw state field.
 */
#include "panels/dc/dc_reads.h"

namespace dc_reads {

ReadBlock counted(std::uint16_t start, std::uint16_t count, int pauseMs, int timeoutMs) {
    ReadBlock b;
    b.start = start;
    b.count = count;
    b.timeoutMs = timeoutMs;
    b.test = LengthTest::AtLeast;
    b.pauseBeforeMs = pauseMs;
    b.onFail = OnFail::Continue;
    b.successCounter = QStringLiteral("Labtx1");
    return b;
}

Field state(const QString& box, int reg, RegisterForm form) {
    Field f;
    f.reg = reg;
    f.form = form;
    f.box = box;
    f.quantity = Quantity::State;
    return f;
}

} // namespace dc_reads
