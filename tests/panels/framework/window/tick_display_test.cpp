// The reason a failed poll read leaves under the error counter.
#include <gtest/gtest.h>

#include "panels/framework/window/tick_display.h"
#include "support/qt_print.h"
#include "support/read_block.h"

namespace {

TEST(ReadFailureReason, SaysHowTheReadEndedAndWhenThePanelIsLikelyNotTheModules) {
    // A read of two registers awaits address, function, byte count, four data bytes and two CRC
    // bytes, 9 in all, which the wrong-length reason quotes as 8/9.
    const ReadBlock block = testBlock(0x0000, 2); // awaits 9 bytes
    // Only exception code 02 adds the hint that the module may be another model; code 04 gets the
    // plain exception text.
    const struct {
        int received;
        Verdict verdict;
        int exceptionCode;
        const char* reason;
    } cases[] = {
        {0, Verdict::Timeout, 0, "无应答"},
        {8, Verdict::WrongLength, 0, "应答不完整 (8/9 字节)"},
        {9, Verdict::BadCrc, 0, "应答校验错误"},
        {5, Verdict::Exception, 4, "异常 (04 从站设备故障)"},
        {5, Verdict::Exception, 2,
         "异常 (02 非法数据地址)：模块没有此面板读取的寄存器，可能不是此面板的型号"},
    };
    for (const auto& c : cases) {
        // The filler bytes matter only by their count.
        const ExchangeResult result{.reply = QByteArray(c.received, '\x01'),
                                    .verdict = c.verdict,
                                    .exceptionCode = c.exceptionCode};
        EXPECT_EQ(readFailureReason(block, result), QString::fromUtf8(c.reason)) << c.reason;
    }
}

} // namespace
