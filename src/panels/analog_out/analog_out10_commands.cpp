// The commands of AnalogOut10Panel: what each button checks and files for the next tick, the
// requests the tick serves after its reads, and the single output, which pauses the poll itself.
#include <QComboBox>

#include "link/clock.h"
#include "link/link.h"
#include "link/modbus_frame.h"
#include "link/standard_requests.h"
#include "panels/analog_out/analog_out10_names.h"
#include "panels/analog_out/analog_out10_panel.h"
#include "panels/analog_out/analog_out_prompts.h"
#include "panels/analog_out/analog_out_texts.h"
#include "panels/analog_out/analog_out_types.h"
#include "panels/analog_out/analog_out_write_echo.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/echo_box.h"
#include "workbench/app_state.h"
#include "workbench/prompter.h"
#include "workbench/workbench.h"

// Each filed request name is bound to its handler; every handler below calls its Done from the
// reply callback, or at once when it has nothing to send.
void AnalogOut10Panel::holdRequests() {
    using namespace analog_out;
    holdRequest(kUnlockRequest, [this](Done done) { unlock(std::move(done)); });
    holdRequest(kTypeWriteRequest, [this](Done done) { writeType(std::move(done)); });
    holdRequest(kAllOutputsRequest, [this](Done done) {
        // Both "all" requests share writeAll, and the value written is the one the button checked
        // and kept, not what the box holds when the tick serves the request.
        writeAll(kOutputRegisters, m_allOutputsValue, std::move(done));
    });
    holdRequest(kManualRequest, [this](Done done) { writeManualCalibration(std::move(done)); });
    holdRequest(kAllCalibrationRequest, [this](Done done) {
        writeAll(kCalibrationRegisters, m_allCalibrationValue, std::move(done));
    });
    holdRequest(kTypeReadRequest, [this](Done done) { readType(std::move(done)); });
}

// ---- commands filed for the next tick

void AnalogOut10Panel::askUnlock() {
    // Only an Ok answer files the unlock; any other answer files nothing.
    if (Prompter::instance().question(
            analog_out_text::kConfirmUnlock, analog_out_text::kConfirmUnlockTitle,
            Prompter::Buttons::OkCancel, Prompter::Icon::Warning) == Prompter::Answer::Ok) {
        fileRequest(analog_out::kUnlockRequest);
    }
}

void AnalogOut10Panel::fileTypeWrite() {
    // A type must be chosen in the combo before the write is filed; with none, the user is warned
    // and nothing is filed.
    if (!typeIndex()) {
        Prompter::instance().inform(analog_out_text::kNoType, analog_out_text::kInputError,
                                    Prompter::Icon::Warning);
        return;
    }
    fileRequest(analog_out::kTypeWriteRequest);
}

void AnalogOut10Panel::fileTypeRead() {
    fileRequest(analog_out::kTypeReadRequest);
}

void AnalogOut10Panel::fileAllOutputs() {
    // The ceiling is the chosen type's maximum, or the calibration ceiling when no type is chosen;
    // zero is allowed here, whereas calibration values start at 1.
    const int largest = typeIndex() ? analog_out::outputType(*typeIndex()).maximum
                                    : analog_out::kLargestCalibrationValue;
    fileTypedValue(analog_out::kAllOutputsBox, 0, largest, &m_allOutputsValue,
                   analog_out::kAllOutputsRequest);
}

void AnalogOut10Panel::fileAllCalibration() {
    fileTypedValue(analog_out::kAllCalibrationBox, 1, analog_out::kLargestCalibrationValue,
                   &m_allCalibrationValue, analog_out::kAllCalibrationRequest);
}

// The value in `box` within [min, max] is kept in `*kept` for the tick and `request` filed;
// anything else is refused and files nothing.
void AnalogOut10Panel::fileTypedValue(const QString& box, int min, int max, std::uint16_t* kept,
                                      const QString& request) {
    // Text that parseInteger does not accept as a whole number in [min, max] gives an empty
    // optional and the refusal.
    const auto value = numfmt::parseInteger(textOf(box), min, max);
    if (!value) {
        analog_out::refuse(analog_out_text::kOutOfRange);
        return;
    }
    *kept = static_cast<std::uint16_t>(*value);
    fileRequest(request);
}

// The channel and value are asked when the button is clicked; the tick then writes them.
void AnalogOut10Panel::fileManualCalibration() {
    // The prompts open with channel 1 and the default manual value; cancelling either prompt
    // returns with no message and no request.
    QString channelText = QStringLiteral("1");
    QString valueText = analog_out_text::kManualValueDefault;
    if (!analog_out::askFor(analog_out_text::kAskChannel, analog_out_text::kChannelTitle,
                            &channelText) ||
        !analog_out::askFor(analog_out_text::kAskManualValue, analog_out_text::kManualValueTitle,
                            &valueText)) {
        return;
    }
    // An empty value gets its own message before parsing, rather than the general out-of-range
    // refusal.
    if (valueText.trimmed().isEmpty()) {
        analog_out::refuse(analog_out_text::kEmptyValue);
        return;
    }
    // The channel must lie in 1..kChannels and the value in 1..kLargestCalibrationValue; either
    // failing refuses the whole command.
    const auto channel = numfmt::parseInteger(channelText, 1, analog_out::kChannels);
    const auto value = numfmt::parseInteger(valueText, 1, analog_out::kLargestCalibrationValue);
    if (!channel || !value) {
        analog_out::refuse(analog_out_text::kOutOfRange);
        return;
    }
    // Kept for writeManualCalibration, which writes the value at kLockRegister + channel when the
    // tick serves the request.
    m_manualChannel = static_cast<int>(*channel);
    m_manualValue = static_cast<std::uint16_t>(*value);
    fileRequest(analog_out::kManualRequest);
}

// ---- commands that pause the poll themselves

void AnalogOut10Panel::setSingleOutput() {
    // The poll stays paused through both prompts and the write; finish undoes the pause, so every
    // return below, including each refusal, calls it.
    suspendPolling();
    const auto finish = [this] {
        resumePolling();
        bench().link->ensureOpen();
    };
    QString channelText = QStringLiteral("1");
    QString valueText;
    if (!analog_out::askFor(analog_out_text::kAskChannel, analog_out_text::kChannelTitle,
                            &channelText) ||
        !analog_out::askFor(analog_out_text::kAskOutput, analog_out_text::kOutputTitle,
                            &valueText)) {
        finish();
        return;
    }
    if (valueText.trimmed().isEmpty()) {
        analog_out::refuse(analog_out_text::kValueMissing);
        finish();
        return;
    }
    const auto channel = numfmt::parseInteger(channelText, 1, analog_out::kChannels);
    const auto value = numfmt::parseInteger(valueText, 0, analog_out::kLargestSingleOutput);
    // The write is also refused when the workbench's current model maps to no output type.
    if (!channel || !value || !analog_out::typeIndexForModel(bench().state->CurrentModel)) {
        analog_out::refuse(analog_out_text::kOutOfRange);
        finish();
        return;
    }
    // Channels are 1-based and the output registers start at kOutputRegisters (0x0000), so channel
    // 1 writes register 0x0000 and channel 10 writes 0x0009.
    ExchangeRequest request = echoedWrite(
        modbus::writeRegisters(
            address(), static_cast<std::uint16_t>(analog_out::kOutputRegisters + *channel - 1),
            {static_cast<std::uint16_t>(*value)}),
        1500);
    request.discardFirst = false;
    // The poll resumes only inside the reply callback, so it stays paused until this write has
    // been answered.
    submit(request, [this, finish](const ExchangeResult& result) {
        analog_out::showWriteReply(*echo(), result, false);
        finish();
    });
}

void AnalogOut10Panel::startAutomaticCalibration() {
    m_autoCalibration.start();
}

// ---- the filed requests, served after the tick's reads

void AnalogOut10Panel::unlock(Done done) {
    // Each served request first waits kRequestPauseMs (50 ms) after the tick's reads; the value
    // written is the unlock value fetched when the panel was built.
    clock()->after(analog_out::kRequestPauseMs, this, [this, done = std::move(done)] {
        submit(echoedWrite(
                   modbus::writeRegisters(address(), analog_out::kLockRegister, {m_unlockValue}),
                   1000),
               [this, done](const ExchangeResult& result) {
                   analog_out::showWriteReply(*echo(), result, true);
                   done();
               });
    });
}

void AnalogOut10Panel::writeType(Done done) {
    const auto index = typeIndex();
    // The selection is checked again when the request is served, since it can change after filing;
    // with none, Done is called at once.
    if (!index) {
        done();
        return;
    }
    clock()->after(
        analog_out::kRequestPauseMs, this, [this, index = *index, done = std::move(done)] {
            const analog_out::OutputType& type = analog_out::outputType(index);
            // The default value switches to the new type before the reply arrives, so the
            // automatic calibration uses it even if the write fails.
            m_defaultValue = type.defaultValue;
            // The register gets kTypeRegisterHigh in its high byte and the type's code in its low
            // byte, the byte readType later decodes.
            const auto value =
                static_cast<std::uint16_t>(analog_out::kTypeRegisterHigh << 8 | type.code);
            submit(echoedWrite(
                       modbus::writeRegisters(address(), analog_out::kTypeRegister, {value}), 500),
                   [this, done](const ExchangeResult& result) {
                       echo()->setByteCount(static_cast<int>(result.reply.size()));
                       echo()->setText(
                           result.verdict == Verdict::Accepted
                               ? numfmt::hexBytes(result.reply, numfmt::HexSeparator::None) +
                                     analog_out_text::kTypeWritten
                               : analog_out_text::kTypeNotWritten);
                       // A type read is filed for the next tick, so the type the module reports
                       // back is the one that ends up selected.
                       fileRequest(analog_out::kTypeReadRequest);
                       done();
                   });
        });
}

// The type read back also sets the calibration formula, so that the automatic calibration
// follows the type the module reports.
void AnalogOut10Panel::readType(Done done) {
    clock()->after(analog_out::kRequestPauseMs, this, [this, done = std::move(done)] {
        ExchangeRequest request = registerRead(address(), analog_out::kTypeRegister, 1, 1000);
        request.test = LengthTest::AtLeast;
        submit(request, [this, done](const ExchangeResult& result) {
            if (result.verdict == Verdict::Accepted) {
                // In a Modbus read reply, byte 4 follows the address, function code, byte count
                // and the register's high byte, so it is the low byte holding the type code; a
                // code with no known type leaves the selection unchanged.
                if (const auto index = analog_out::typeIndexForCode(
                        static_cast<std::uint8_t>(result.reply.at(4)))) {
                    // selectType also resets the default value and the all-outputs box to this
                    // type's default.
                    selectType(*index);
                }
            }
            done();
        });
    });
}

void AnalogOut10Panel::writeAll(std::uint16_t start, std::uint16_t value, Done done) {
    clock()->after(analog_out::kRequestPauseMs, this, [this, start, value, done = std::move(done)] {
        // The value is repeated once per channel and sent as one request from start; for the
        // calibration block this starts at 0x0028.
        const QList<std::uint16_t> values(analog_out::kChannels, value);
        submit(echoedWrite(modbus::writeRegisters(address(), start, values), 1000),
               [this, done](const ExchangeResult& result) {
                   analog_out::showWriteReply(*echo(), result, true);
                   bench().link->ensureOpen();
                   done();
               });
    });
}

void AnalogOut10Panel::writeManualCalibration(Done done) {
    // No pause is taken here, unlike the other served requests; channel n goes to kLockRegister +
    // n, so channel 1 lands on 0x0028, the first calibration register.
    const QByteArray frame = modbus::writeRegisters(
        address(), static_cast<std::uint16_t>(analog_out::kLockRegister + m_manualChannel),
        {m_manualValue});
    submit(echoedWrite(frame, 1000), [this, done = std::move(done)](const ExchangeResult& result) {
        analog_out::showWriteReply(*echo(), result, false);
        done();
    });
}
