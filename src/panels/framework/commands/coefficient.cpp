/*
 * Computes the host-side calibration coefficient from a measured and a rated value and reduces it
 * to frame bytes. coefficientQuestion classifies the reading against the rated value.
 * VItoverifyhex turns that class into questions and then into the hexadecimal coefficient, or "0"
 * when abandoned. coefficientWord and wordBytes cut that text to the four digits and two bytes
 * that a 16-bit frame carries.
 */
#include "panels/framework/commands/coefficient.h"

#include <cmath>

#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/panel_texts.h"
#include "workbench/prompter.h"

namespace {

// 2 to the 22nd: a measured value equal to rated gives 0x400000, and half of rated gives 0x800000.
constexpr double kUnity = 4194304.0; // 0.5 * 32768 * 256
// The largest six-digit value, so any ratio of 4 or more is refused, since 4 * kUnity is
// 0x1000000.
constexpr double kMaxCoefficient = 0xFFFFFF;
// A technician who keeps pressing Retry on an unchanged reading is answered as Abort eventually.
constexpr int kMaxRetries = 50;

const QString kSignalLow = QStringLiteral("请确认输入信号是否正确？信号值偏低！");
const QString kSignalHigh = QStringLiteral("请确认输入信号是否正确？信号值偏高！");
const QString kWithinAccuracy = QStringLiteral("满量程无需校正,在0.2级精度范围内");
const QString kNoCoefficient =
    QStringLiteral("测量值为0或超出可校准范围,无法计算校准系数,未发送任何命令！");

} // namespace

CoefficientQuestion coefficientQuestion(double measured, double rated) {
    // With rated 100: below 90 is low, above 110 is high, and strictly between 99.93 and 100.07 is
    // already within accuracy.
    if (0.9 * rated > measured) {
        return CoefficientQuestion::SignalLow;
    }
    if (measured > 1.1 * rated) {
        return CoefficientQuestion::SignalHigh;
    }
    if (0.9993 * rated < measured && measured < 1.0007 * rated) {
        return CoefficientQuestion::WithinAccuracy;
    }
    return CoefficientQuestion::None;
}

std::optional<QString> coefficientHex(double measured, double rated) {
    if (measured == 0) {
        return std::nullopt;
    }
    // floor truncates: a ratio of 0.2 gives 838860, hex CCCCC, only five digits, which
    // coefficientWord pads.
    const double c = std::floor(rated / measured * kUnity);
    if (!std::isfinite(c) || c < 1 || c > kMaxCoefficient) {
        return std::nullopt;
    }
    return numfmt::hexNumber(static_cast<quint64>(c));
}

QString VItoverifyhex(double measured, double rated, Prompter& prompter) {
    const QString zero = QStringLiteral("0");
    for (int asked = 0; asked < kMaxRetries; ++asked) {
        // Ignore is the default, so the None case falls straight through to the computation.
        Prompter::Answer answer = Prompter::Answer::Ignore;
        switch (coefficientQuestion(measured, rated)) {
        case CoefficientQuestion::SignalLow:
            answer =
                prompter.question(kSignalLow, panel_text::kNotice,
                                  Prompter::Buttons::AbortRetryIgnore, Prompter::Icon::Information);
            break;
        case CoefficientQuestion::SignalHigh:
            answer =
                prompter.question(kSignalHigh, panel_text::kNotice,
                                  Prompter::Buttons::AbortRetryIgnore, Prompter::Icon::Information);
            break;
        case CoefficientQuestion::WithinAccuracy:
            prompter.inform(kWithinAccuracy, panel_text::kNotice);
            return zero;
        case CoefficientQuestion::None:
            break;
        }
        // measured and rated do not change between passes, so Retry shows the same question again.
        if (answer == Prompter::Answer::Retry) {
            continue;
        }
        // Abort, or any answer other than Retry and Ignore, abandons with "0".
        if (answer != Prompter::Answer::Ignore) {
            return zero;
        }
        if (const auto hex = coefficientHex(measured, rated)) {
            return *hex;
        }
        prompter.inform(kNoCoefficient, panel_text::kNotice, Prompter::Icon::Warning);
        return zero;
    }
    return zero;
}

QString coefficientWord(const QString& coefficient) {
    // rightJustified does not cut longer text, and left(4) keeps the top four of six digits: CCCCC
    // becomes 0CCCCC, then 0CCC.
    return coefficient.rightJustified(6, QLatin1Char('0')).left(4);
}

std::optional<std::pair<std::uint8_t, std::uint8_t>> wordBytes(const QString& word) {
    if (word.size() != 4) {
        return std::nullopt;
    }
    const auto value = numfmt::parseHex(word, 4);
    if (!value) {
        return std::nullopt;
    }
    // High byte first: 0CCC gives 0C, then CC.
    return std::pair{static_cast<std::uint8_t>(*value >> 8),
                     static_cast<std::uint8_t>(*value & 0xFF)};
}
