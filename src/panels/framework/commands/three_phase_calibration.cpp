/*
 * Wires the three-phase calibration into a panel. A CoefficientKit built from the design's voltage
 * and current boxes supplies the quantity, unity, phase-choice and write buttons, and the phase
 * button runs calibrateThreePhases. That function turns either three hex bytes typed by hand or
 * the phases' power factors into one byte per phase. It sends them as sub-function 0x2A through
 * the panel's calibration runner, or shows a notice and sends nothing when a value is missing or
 * out of range.
 */
#include "panels/framework/commands/three_phase_calibration.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <optional>

#include "link/modbus_frame.h"
#include "panels/framework/commands/calibration_runner.h"
#include "panels/framework/commands/coefficient_kit.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/decoding/phase_code.h"
#include "panels/framework/window/panel_texts.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"
#include "workbench/prompter.h"

namespace {

const QString kThreePhaseCalibrationCommandBox = QStringLiteral("checkoutsendtxt");
const QString kThreePhaseCalibrationPhaseButton = QStringLiteral("ComPhaseAngle");
const QString kManualPhase = QStringLiteral("Check_Phase");

const QString kPhaseOutOfRange =
    QStringLiteral("功率因数超出相位校准范围(约0.6552至0.7699),未发送相位校准命令！");
const QString kNoPowerFactors = QStringLiteral(
    "本产品没有功率因数显示，无法计算相位值，未发送相位校准命令！请勾选相位手动后输入相位值。");
const QString kBadManualPhase =
    QStringLiteral("相位手动时请在调试命令发送框中输入6位十六进制相位值(A相B相C相)！");

constexpr std::uint8_t kPhaseSub = 0x2A;

// The quantities are the three phase voltages and currents with their two range boxes, and the
// phase button is named in disabledByQuantity.
CoefficientKitDesign coefficientDesign(const ThreePhaseCalibrationDesign& design) {
    const ThreePhaseBoxes& b = design.boxes;
    CoefficientKitDesign d;
    d.quantities = coefficient_quantities::threePhase({b.voltages[0], b.voltages[1], b.voltages[2]},
                                                      {b.currents[0], b.currents[1], b.currents[2]},
                                                      b.voltageRange, b.currentRange);
    d.awaited = design.coefficientAwaited;
    d.timeoutMs = design.coefficientTimeoutMs;
    d.disabledByQuantity = {kThreePhaseCalibrationPhaseButton};
    return d;
}

} // namespace

ThreePhaseCalibration::ThreePhaseCalibration(PanelWindow* panel, ThreePhaseCalibrationDesign design)
    : QObject(panel), m_panel(panel), m_design(std::move(design)),
      m_coefficients(new CoefficientKit(panel, coefficientDesign(m_design))) {}

QGroupBox* ThreePhaseCalibration::quantityFrame(QWidget* parent) {
    QGroupBox* frame =
        widgets::frame(parent, QStringLiteral("FraOrder"), panel_text::kChannelFrame);
    auto* grid = new QGridLayout(frame);
    // The unity and phase-choice buttons go into the row that addQuantityButtons returns, below
    // the three-column quantity buttons.
    const int row = m_coefficients->addQuantityButtons(frame, grid, 3);
    QPushButton* unity = m_coefficients->unityButton(frame);
    QPushButton* phase = m_coefficients->phaseChoiceButton(frame);
    grid->addWidget(unity, row, 0);
    grid->addWidget(phase, row, 1);
    return frame;
}

QPushButton* ThreePhaseCalibration::coefficientButton(QWidget* parent) {
    return m_coefficients->writeButton(parent);
}

QPushButton* ThreePhaseCalibration::phaseButton(QWidget* parent) {
    QPushButton* button =
        widgets::button(parent, kThreePhaseCalibrationPhaseButton, QStringLiteral("相位调试"));
    connect(button, &QPushButton::clicked, this, &ThreePhaseCalibration::calibratePhases);
    return button;
}

void ThreePhaseCalibration::leaveDebug() {
    m_coefficients->leaveDebug();
    // The phase button is looked up by name on the panel. If the panel has no such control, only
    // the kit is switched off.
    if (QWidget* w = m_panel->control(kThreePhaseCalibrationPhaseButton)) {
        w->setEnabled(false);
    }
}

void ThreePhaseCalibration::writeCoefficient() {
    m_coefficients->write();
}

void ThreePhaseCalibration::calibratePhases() {
    calibrateThreePhases(m_panel, m_design.boxes.powerFactors, m_design.phaseAwaited,
                         m_design.phaseTimeoutMs, m_design.phasesAbOnlyBox);
}

void calibrateThreePhases(PanelWindow* panel, const std::array<QString, 3>& powerFactors,
                          int awaited, int timeoutMs, const QString& phasesAbOnlyBox) {
    // Bytes that are never set stay 0, which is what phase C sends when only phases A and B are
    // calibrated.
    std::array<std::uint8_t, 3> bytes{0, 0, 0};
    auto* manual = panel->control<QCheckBox>(kManualPhase);
    if (manual && manual->isChecked()) {
        // Manual entry needs exactly six characters, read as two hex digits each for A, B and C.
        // "A1B2C3" gives 0xA1, 0xB2 and 0xC3, while any other length or a rejected pair stops with
        // a notice.
        const QString text = panel->textOf(kThreePhaseCalibrationCommandBox).trimmed();
        for (int i = 0; i < 3; ++i) {
            const auto value =
                text.size() == 6 ? numfmt::parseHex(text.mid(2 * i, 2), 2) : std::nullopt;
            if (!value) {
                Prompter::instance().inform(kBadManualPhase, panel_text::kInputTitle);
                return;
            }
            bytes[i] = static_cast<std::uint8_t>(*value);
        }
    } else if (powerFactors[0].isEmpty()) {
        Prompter::instance().inform(kNoPowerFactors, panel_text::kNotice);
        return;
    } else {
        auto* abOnly =
            phasesAbOnlyBox.isEmpty() ? nullptr : panel->control<QCheckBox>(phasesAbOnlyBox);
        // The A-and-B-only box is consulted only when the design names one and the panel has it.
        const int phases = abOnly && abOnly->isChecked() ? 2 : 3;
        for (int phase = 0; phase < phases; ++phase) {
            const auto code = phaseCode(panel->numberIn(powerFactors[phase]));
            // Phase A's byte carries one more than its code.
            const int value = code ? *code + (phase == 0 ? 1 : 0) : -1;
            // A missing code becomes -1, so one test catches both a missing code and a byte that
            // overflows. For example, phase A with code 255 becomes 256 and is refused.
            if (value < 0 || value > 255) {
                Prompter::instance().inform(kPhaseOutOfRange, panel_text::kNotice);
                return;
            }
            bytes[phase] = static_cast<std::uint8_t>(value);
        }
    }
    CalCommand command;
    command.sub = kPhaseSub;
    command.awaited = awaited;
    command.timeoutMs = timeoutMs;
    command.dump = {awaited, ByteSpacing::After, DumpPlacement::Replace, CountMode::Set, {}};
    panel->calibration()->send(command, bytes[0], bytes[1], bytes[2]);
}
