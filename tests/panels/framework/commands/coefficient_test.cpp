// The host-computed coefficient and the phase codes.
#include <gtest/gtest.h>

#include "panels/framework/commands/coefficient.h"
#include "panels/framework/decoding/phase_code.h"
#include "support/scripted_prompter.h"

namespace {

using Answer = Prompter::Answer;

// Expected prompt texts, compared word for word with what the prompter records: kLow goes with
// SignalLow, kHigh with SignalHigh, and kNoNeed with WithinAccuracy.
const QString kLow = QStringLiteral("请确认输入信号是否正确？信号值偏低！");
const QString kHigh = QStringLiteral("请确认输入信号是否正确？信号值偏高！");
const QString kNoNeed = QStringLiteral("满量程无需校正,在0.2级精度范围内");

TEST(Coefficient, QuestionsOnRange250) {
    // With range 250 the low and high limits are 225 and 275, that is 0.9 and 1.1 of the range,
    // and both limits themselves pass. 249.9 is close enough to 250 to need no coefficient, while
    // 247 is not.
    EXPECT_EQ(coefficientQuestion(224, 250), CoefficientQuestion::SignalLow);
    EXPECT_EQ(coefficientQuestion(276, 250), CoefficientQuestion::SignalHigh);
    EXPECT_EQ(coefficientQuestion(249.9, 250), CoefficientQuestion::WithinAccuracy);
    EXPECT_EQ(coefficientQuestion(247, 250), CoefficientQuestion::None);
    EXPECT_EQ(coefficientQuestion(225, 250), CoefficientQuestion::None); // 0.9 x r itself passes
    EXPECT_EQ(coefficientQuestion(275, 250), CoefficientQuestion::None);
}

TEST(Coefficient, HexOfTheRatio) {
    // The hex is 0x400000 × range / measured, truncated rather than rounded. For example, 250/247
    // gives 4245246.96, kept as 4245246 = 0x40C6FE, and 250/276 gives 3799188 = 0x39F894.
    EXPECT_EQ(coefficientHex(250, 250), QStringLiteral("400000"));
    EXPECT_EQ(coefficientHex(247, 250), QStringLiteral("40C6FE"));
    EXPECT_EQ(coefficientHex(276, 250), QStringLiteral("39F894"));
    EXPECT_EQ(coefficientHex(0, 250), std::nullopt);  // no ratio
    EXPECT_EQ(coefficientHex(50, 250), std::nullopt); // ratio 5 needs seven digits
    EXPECT_EQ(coefficientHex(-247, 250), std::nullopt);
}

TEST(Coefficient, WordIsTheTopOfSixDigits) {
    EXPECT_EQ(coefficientWord(QStringLiteral("40C6FE")), QStringLiteral("40C6"));
    // Below a quarter the text has five digits; its top is still read as a 24-bit value.
    EXPECT_EQ(coefficientWord(QStringLiteral("FFFFF")), QStringLiteral("0FFF"));
    // wordBytes splits exactly four hex digits into a high and a low byte; any other length or a
    // non-hex digit gives nullopt.
    EXPECT_EQ(wordBytes(QStringLiteral("40C6")),
              (std::pair<std::uint8_t, std::uint8_t>{0x40, 0xC6}));
    EXPECT_EQ(wordBytes(QStringLiteral("4000")),
              (std::pair<std::uint8_t, std::uint8_t>{0x40, 0x00}));
    EXPECT_EQ(wordBytes(QStringLiteral("40G0")), std::nullopt);
    EXPECT_EQ(wordBytes(QStringLiteral("400")), std::nullopt);
}

// Each case scripts the prompter's answers and checks both the returned text and every question
// asked. "0" comes back on Abort and after the within-accuracy notice, and 224 with Ignore yields
// 0x400000 × 250/224 = 4681142 = 0x476DB6.
TEST(VItoverifyhex, AsksAndReturnsOnRange250) {
    struct Case {
        double measured;
        std::vector<Answer> answers;
        QString result;
        QStringList asked;
    };
    const Case cases[] = {
        {224, {Answer::Abort}, QStringLiteral("0"), {kLow}},
        {276, {Answer::Abort}, QStringLiteral("0"), {kHigh}},
        {249.9, {}, QStringLiteral("0"), {kNoNeed}},
        {247, {}, QStringLiteral("40C6FE"), {}},
        // Retry asks the same question again; Ignore computes anyway.
        {224, {Answer::Retry, Answer::Ignore}, QStringLiteral("476DB6"), {kLow, kLow}},
        {276, {Answer::Ignore}, QStringLiteral("39F894"), {kHigh}},
    };
    for (const Case& c : cases) {
        ScriptedPrompter prompter;
        for (Answer a : c.answers) {
            prompter.answerNext(a);
        }
        EXPECT_EQ(VItoverifyhex(c.measured, 250, prompter), c.result) << c.measured;
        EXPECT_EQ(prompter.texts(), c.asked) << c.measured;
    }
}

TEST(VItoverifyhex, QuestionsCarryTheirTitleIconAndButtons) {
    ScriptedPrompter prompter;
    prompter.answerNext(Answer::Abort);
    VItoverifyhex(224, 250, prompter);
    ASSERT_EQ(prompter.prompts().size(), 1);
    EXPECT_EQ(prompter.prompts()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(prompter.prompts()[0].icon, Prompter::Icon::Information);
    EXPECT_EQ(prompter.prompts()[0].buttons, Prompter::Buttons::AbortRetryIgnore);
}

// Measured 0 gives no ratio, and 50 gives one needing seven digits, so after Ignore a second
// prompt refuses and the result stays "0".
TEST(VItoverifyhex, IgnoreWithoutAComputableRatioIsRefused) {
    for (double measured : {0.0, 50.0}) {
        ScriptedPrompter prompter;
        prompter.answerNext(Answer::Ignore);
        EXPECT_EQ(VItoverifyhex(measured, 250, prompter), QStringLiteral("0"));
        EXPECT_EQ(prompter.prompts().size(), 2) << "the question, then the refusal";
    }
}

// Retry is answered forever here, so the call has to stop asking by itself and return the Abort
// result "0".
TEST(VItoverifyhex, EndlessRetryEndsAsAbort) {
    ScriptedPrompter prompter; // answers Retry to every Abort/Retry/Ignore question
    EXPECT_EQ(VItoverifyhex(224, 250, prompter), QStringLiteral("0"));
}

// In every case the first byte is one above the other two, which are even, so only the first
// phase's code ends odd.
TEST(PhaseCode, ThreePhaseBytes) {
    const struct {
        double pf;
        std::array<std::uint8_t, 3> bytes;
    } cases[] = {
        {0.7071, {25, 24, 24}},
        {0.708, {21, 20, 20}},
        {0.72, {223, 222, 222}},
        {0.70, {57, 56, 56}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(threePhaseCodes(c.pf, c.pf, c.pf), c.bytes) << c.pf;
    }
}

TEST(PhaseCode, OddCodesAreMadeEven) {
    // k = 1: v = 23, taken as 22.
    EXPECT_EQ(phaseCode(0.7071 + 0.000225), 22);
}

TEST(PhaseCode, CodesOutsideAByteAreRefused) {
    EXPECT_EQ(phaseCode(0.65), std::nullopt); // v above 255
    EXPECT_EQ(phaseCode(0.78), std::nullopt); // v below 0
    EXPECT_EQ(phaseCode(std::nan("")), std::nullopt);
    // One phase out of range refuses the whole frame.
    EXPECT_EQ(threePhaseCodes(0.7071, 0.7071, 0.78), std::nullopt);
    // An out-of-range first phase refuses the frame just as an out-of-range third one does.
    EXPECT_EQ(threePhaseCodes(0.65, 0.7071, 0.7071), std::nullopt);
}

} // namespace
