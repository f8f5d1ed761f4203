#pragma once

#include <QObject>
#include <QString>
#include <array>

class CoefficientKit;
class PanelWindow;
class QGroupBox;
class QPushButton;

// The host-computed calibration of the three-phase modules: the coefficient kit with the quantity
// buttons of the phase voltages and currents (Com6C ... Com7B), the switch to phase calibration
// (ComN) and the three-phase phase calibration (ComPhaseAngle) from the phases' power factors
// at 45 degrees.
struct ThreePhaseBoxes {
    std::array<QString, 3> voltages; // phase A, B, C
    std::array<QString, 3> currents; // phase A, B, C
    // Phase A, B, C; empty on modules without power factors, whose phases can only be set by
    // hand.
    std::array<QString, 3> powerFactors;
    QString voltageRange = QStringLiteral("Text1");
    QString currentRange = QStringLiteral("Text2");
};

struct ThreePhaseCalibrationDesign {
    ThreePhaseBoxes boxes;
    int coefficientAwaited = 6;
    int coefficientTimeoutMs = 500;
    int phaseAwaited = 6;
    int phaseTimeoutMs = 500;
    // A check box that, ticked, limits the phase calibration to phases A and B (phase C's byte
    // is 0); empty where the panel has none.
    QString phasesAbOnlyBox;
};

// The three-phase phase calibration alone (sub-function 0x2A, a byte per phase), for panels
// whose quantity buttons are their own: the codes from the power factors in `powerFactors`
// (phase A, B, C) or, with Check_Phase ticked, the three bytes typed in checkoutsendtxt.
void calibrateThreePhases(PanelWindow* panel, const std::array<QString, 3>& powerFactors,
                          int awaited, int timeoutMs, const QString& phasesAbOnlyBox = {});

class ThreePhaseCalibration : public QObject {
    Q_OBJECT
public:
    ThreePhaseCalibration(PanelWindow* panel, ThreePhaseCalibrationDesign design);

    // FraOrder holding the quantity buttons, Com40 and ComN.
    QGroupBox* quantityFrame(QWidget* parent);
    QPushButton* coefficientButton(QWidget* parent); // Comfzjz
    QPushButton* phaseButton(QWidget* parent);       // ComPhaseAngle
    // Leaving debug mode disables the coefficient and phase buttons that the quantity buttons
    // and ComN enable.
    void leaveDebug();

    void writeCoefficient();
    void calibratePhases();

private:
    PanelWindow* m_panel;
    ThreePhaseCalibrationDesign m_design;
    CoefficientKit* m_coefficients;
};
