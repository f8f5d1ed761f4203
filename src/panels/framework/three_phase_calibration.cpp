/*
 * Builds the calibration controls of a three-phase panel and sends its two calibration commands.
 * The quantity buttons write a two-character code into the command box and enable the coefficient
 * button; the phase button disables that button and enables phase calibration. The coefficient
 * button reads the box back: a bare code computes a coefficient from the measured and rated boxes,
 * while a code followed by four more characters sends those as the word. The phase button takes
 * three bytes from the box in manual mode, or from the power-factor boxes otherwise, and passes
 * them to the panel's calibration runner. Between clicks, the state is the text of the command
 * box.
 */
#include "panels/framework/three_phase_calibration.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <optional>

#include "link/modbus_frame.h"
#include "panels/framework/calibration_runner.h"
#include "panels/framework/coefficient.h"
#include "panels/framework/echo_box.h"
#include "panels/framework/number_format.h"
#include "panels/framework/panel_texts.h"
#include "panels/framework/panel_widgets.h"
#include "panels/framework/panel_window.h"
#include "panels/framework/phase_code.h"
#include "workbench/prompter.h"

namespace {

// Object names of the panel controls these steps look up, so the window must give its controls the
// same names.
const QString kCommandBox = QStringLiteral("checkoutsendtxt");
const QString kCoefficientButton = QStringLiteral("Comfzjz");
const QString kPhaseButton = QStringLiteral("ComPhaseAngle");
const QString kManualPhase = QStringLiteral("Check_Phase");
const QString kUnity = QStringLiteral("4000");

const QString kBadQuantity = QStringLiteral("请在校验值栏内输入准确的校验值！");
const QString kBadQuantityTitle = QStringLiteral("错误提示");
const QString kUnityTwice = QStringLiteral("文本框中字符有错或已经输入“4000”！");
const QString kPhaseNote = QStringLiteral(
    "相位校准时需注意:电压电流信号必须输入满量程值,精度需控制在0.2级以内,否则会影响相位校准精度!"
    "校准完成后产品测量的功率值与仪器输出的功率值误差不应超过0.3%!");
const QString kPhaseOutOfRange =
    QStringLiteral("功率因数超出相位校准范围(约0.6552至0.7699),未发送相位校准命令！");
const QString kBadManualPhase =
    QStringLiteral("相位手动时请在调试命令发送框中输入6位十六进制相位值(A相B相C相)！");

// Sub-function bytes passed to the vendor frame or the calibration command for the coefficient and
// phase writes.
constexpr std::uint8_t kCoefficientSub = 0x1A;
constexpr std::uint8_t kPhaseSub = 0x2A;

// Quantity buttons: which phase voltage or current each calibrates, by its quantity code.
struct Quantity {
    const char* button;
    const char* caption;
    // Two hex digits: written into the command box and, once parsed, sent as the frame's quantity
    // byte.
    const char* code;
    // Chooses between the design's current boxes and its voltage boxes.
    bool current;
    // Index 0..2 into the design's per-phase box lists.
    int phase;
};
// Six entries that quantityFrame lays out three to a row: voltages on row 0, currents on row 1.
constexpr Quantity kQuantities[] = {
    {"Com6C", "Ua", "6C", false, 0}, {"Com6F", "Ub", "6F", false, 1},
    {"Com72", "Uc", "72", false, 2}, {"Com75", "Ia", "75", true, 0},
    {"Com78", "Ib", "78", true, 1},  {"Com7B", "Ic", "7B", true, 2},
};

const Quantity* quantityOf(const QString& code) {
    for (const Quantity& q : kQuantities) {
        // Case-insensitive, so "7b" typed by hand still finds Ic.
        if (code.compare(QLatin1String(q.code), Qt::CaseInsensitive) == 0) {
            return &q;
        }
    }
    return nullptr;
}

} // namespace

ThreePhaseCalibration::ThreePhaseCalibration(PanelWindow* panel, ThreePhaseCalibrationDesign design)
    : QObject(panel), m_panel(panel), m_design(std::move(design)) {}

QGroupBox* ThreePhaseCalibration::quantityFrame(QWidget* parent) {
    QGroupBox* frame =
        widgets::frame(parent, QStringLiteral("FraOrder"), panel_text::kChannelFrame);
    auto* grid = new QGridLayout(frame);
    int i = 0;
    for (const Quantity& q : kQuantities) {
        QPushButton* button =
            widgets::button(frame, QLatin1String(q.button), QLatin1String(q.caption));
        connect(button, &QPushButton::clicked, this,
                [this, code = QString::fromLatin1(q.code)] { chooseQuantity(code); });
        // i / 3 and i % 3 place entries 0..5 on rows 0 and 1; the unity and phase buttons take row
        // 2.
        grid->addWidget(button, i / 3, i % 3);
        ++i;
    }
    QPushButton* unity = widgets::button(frame, QStringLiteral("Com40"), QStringLiteral("400000"));
    connect(unity, &QPushButton::clicked, this, &ThreePhaseCalibration::appendUnity);
    QPushButton* phase = widgets::button(frame, QStringLiteral("ComN"), QStringLiteral("相位"));
    connect(phase, &QPushButton::clicked, this, &ThreePhaseCalibration::choosePhase);
    grid->addWidget(unity, 2, 0);
    grid->addWidget(phase, 2, 1);
    return frame;
}

QPushButton* ThreePhaseCalibration::coefficientButton(QWidget* parent) {
    QPushButton* button = widgets::button(parent, kCoefficientButton, QStringLiteral("单路校正"));
    connect(button, &QPushButton::clicked, this, &ThreePhaseCalibration::writeCoefficient);
    return button;
}

QPushButton* ThreePhaseCalibration::phaseButton(QWidget* parent) {
    QPushButton* button = widgets::button(parent, kPhaseButton, QStringLiteral("相位调试"));
    connect(button, &QPushButton::clicked, this, &ThreePhaseCalibration::calibratePhases);
    return button;
}

void ThreePhaseCalibration::leaveDebug() {
    // Disables both command buttons, each only where the panel has it; the command box is left as
    // it is.
    for (const QString& name : {kCoefficientButton, kPhaseButton}) {
        if (QWidget* w = m_panel->control(name)) {
            w->setEnabled(false);
        }
    }
}

void ThreePhaseCalibration::chooseQuantity(const QString& code) {
    // Replaces the whole box text, so any digits after an earlier code are dropped.
    m_panel->setTextOf(kCommandBox, code);
    m_panel->control(kCoefficientButton)->setEnabled(true);
    if (QWidget* phase = m_panel->control(kPhaseButton)) {
        phase->setEnabled(false);
    }
}

void ThreePhaseCalibration::appendUnity() {
    const QString text = m_panel->textOf(kCommandBox);
    // Only a bare two-character code takes the unity word: a box already holding six characters,
    // or an empty one, gets the prompt instead.
    if (text.size() != 2) {
        Prompter::instance().inform(kUnityTwice, panel_text::kInputTitle);
        return;
    }
    // "6C" becomes "6C4000".
    m_panel->setTextOf(kCommandBox, text + kUnity);
}

void ThreePhaseCalibration::choosePhase() {
    m_panel->control(kCoefficientButton)->setEnabled(false);
    // A panel without phase calibration only gets the note.
    if (QWidget* phase = m_panel->control(kPhaseButton)) {
        phase->setEnabled(true);
    }
    if (EchoBox* echo = m_panel->echo()) {
        echo->setText(kPhaseNote);
    }
}

void ThreePhaseCalibration::writeCoefficient() {
    const QString text = m_panel->textOf(kCommandBox).trimmed();
    // A box shorter than two characters, or one whose first two characters are not a listed code,
    // yields null here.
    const Quantity* quantity = quantityOf(text.left(2));
    const auto refuse = [] {
        Prompter::instance().inform(kBadQuantity, kBadQuantityTitle, Prompter::Icon::Critical);
    };
    // Only a quantity code goes into the command byte: a channel number or other text would
    // calibrate something the technician did not choose.
    if ((text.size() != 2 && text.size() != 6) || !quantity) {
        refuse();
        return;
    }
    std::optional<std::pair<std::uint8_t, std::uint8_t>> bytes;
    if (text.size() == 2) {
        const auto& boxes = m_design.boxes;
        const QString measuredBox =
            quantity->current ? boxes.currents[quantity->phase] : boxes.voltages[quantity->phase];
        const QString ratedBox = quantity->current ? boxes.currentRange : boxes.voltageRange;
        const QString coefficient = VItoverifyhex(
            m_panel->numberIn(measuredBox), m_panel->numberIn(ratedBox), Prompter::instance());
        // A "0" result ends the click with no refusal prompt and nothing sent.
        if (coefficient == QStringLiteral("0")) {
            return;
        }
        bytes = wordBytes(coefficientWord(coefficient)); // its top 16 of 24 bits
    } else {
        bytes = wordBytes(text.mid(2)); // "4000" is unity
        if (bytes) {
            // Once the typed word parses, the box goes back to the bare code, so appendUnity works
            // again and the next click computes from the boxes.
            m_panel->setTextOf(kCommandBox, text.left(2));
        }
    }
    // Both paths end here with the same refusal prompt when no byte pair came back.
    if (!bytes) {
        refuse();
        return;
    }
    ExchangeRequest request;
    // The code is parsed again as hex for the frame; every listed code is two hex digits, so a
    // code matched above always parses.
    request.frame = modbus::vendor(m_panel->address(), kCoefficientSub,
                                   static_cast<std::uint8_t>(*numfmt::parseHex(text.left(2), 2)),
                                   bytes->first, bytes->second);
    request.awaited = m_design.coefficientAwaited;
    request.timeoutMs = m_design.coefficientTimeoutMs;
    request.test = LengthTest::NotEmpty;
    // The reply dump counts against the awaited length and replaces the echo's text.
    const DumpStyle style{
        request.awaited, ByteSpacing::Before, DumpPlacement::Replace, CountMode::Set, {}};
    // The echo box is captured at submission; a panel without one sends without showing the reply.
    m_panel->submit(request, [echo = m_panel->echo(), style](const ExchangeResult& result) {
        if (echo) {
            echo->showReply(result.reply, style.count, style);
        }
    });
}

void ThreePhaseCalibration::calibratePhases() {
    // Unused bytes stay 0: phase C's byte when only A and B are calibrated.
    std::array<std::uint8_t, 3> bytes{0, 0, 0};
    auto* manual = m_panel->control<QCheckBox>(kManualPhase);
    if (manual && manual->isChecked()) {
        const QString text = m_panel->textOf(kCommandBox).trimmed();
        for (int i = 0; i < 3; ++i) {
            const auto value =
                text.size() == 6 ? numfmt::parseHex(text.mid(2 * i, 2), 2) : std::nullopt;
            if (!value) {
                Prompter::instance().inform(kBadManualPhase, panel_text::kInputTitle);
                return;
            }
            bytes[i] = static_cast<std::uint8_t>(*value);
        }
    } else {
        // A design that names no A/B-only box always calibrates three phases.
        auto* abOnly = m_design.phasesAbOnlyBox.isEmpty()
                           ? nullptr
                           : m_panel->control<QCheckBox>(m_design.phasesAbOnlyBox);
        const int phases = abOnly && abOnly->isChecked() ? 2 : 3;
        for (int phase = 0; phase < phases; ++phase) {
            const auto code = phaseCode(m_panel->numberIn(m_design.boxes.powerFactors[phase]));
            // Phase A's byte carries one more than its code.
            const int value = code ? *code + (phase == 0 ? 1 : 0) : -1;
            // A missing code gives -1; any value outside 0..255, after phase A's extra one is
            // added, stops the whole command with a notice, so no partial set of phases is sent.
            if (value < 0 || value > 255) {
                Prompter::instance().inform(kPhaseOutOfRange, panel_text::kNotice);
                return;
            }
            bytes[phase] = static_cast<std::uint8_t>(value);
        }
    }
    CalCommand command;
    command.sub = kPhaseSub;
    command.awaited = m_design.phaseAwaited;
    command.timeoutMs = m_design.phaseTimeoutMs;
    command.dump = {
        m_design.phaseAwaited, ByteSpacing::After, DumpPlacement::Replace, CountMode::Set, {}};
    // The runner sends the three bytes with the sub byte, awaited length, timeout and dump style
    // set above.
    m_panel->calibration()->send(command, bytes[0], bytes[1], bytes[2]);
}
