#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

#include "panels/framework/window/echo_box.h"

class PanelWindow;
class QGridLayout;
class QPushButton;
class QWidget;

// The host-computed coefficient write: quantity buttons that put a quantity code into
// checkoutsendtxt (and choose the measured and rated boxes of VItoverifyhex), Com40 that
// appends the unity coefficient, and Comfzjz that writes the coefficient the box asks for.

// One quantity button. A button without a measured box only writes its text (a channel
// number); the coefficient write refuses such a text, as it does any code no button gives.
struct CoefficientQuantity {
    QString button;  // "Com6C"
    QString caption; // "Ua"
    QString code;    // the text it writes: a quantity code "6C", or a channel number
    QString measured;
    QString rated;
};

enum class CoefficientFrame {
    // [address, CE, 1A, code, top 16 of the 24 coefficient bits, CRC]; texts of 2 or 6
    // characters, unity "4000".
    Word16,
    // [address, CE, 1A, code, CRC, three coefficient bytes]: the CRC covers the first four
    // bytes only; texts of 2 or 8 characters, unity "400000".
    Tail24,
};

struct CoefficientKitDesign {
    std::vector<CoefficientQuantity> quantities;
    CoefficientFrame frame = CoefficientFrame::Word16;
    int awaited = 6;
    int timeoutMs = 500;
    DumpStyle dump{0, ByteSpacing::Before, DumpPlacement::Replace, CountMode::Set, {}};
    QStringList disabledByQuantity; // controls a quantity button disables (ComPhaseAngle)
    QString unityCaption = QStringLiteral("400000");
    QString commandBox = QStringLiteral("checkoutsendtxt");
};

namespace coefficient_quantities {
// Ua, Ub, Uc, Ia, Ib, Ic of the three-phase modules: codes 6C, 6F, 72 and 75, 78, 7B.
std::vector<CoefficientQuantity> threePhase(const QStringList& voltages,
                                            const QStringList& currents,
                                            const QString& voltageRange = QStringLiteral("Text1"),
                                            const QString& currentRange = QStringLiteral("Text2"));
} // namespace coefficient_quantities

class CoefficientKit : public QObject {
    Q_OBJECT
public:
    CoefficientKit(PanelWindow* panel, CoefficientKitDesign design);

    // The quantity buttons in `columns` columns from row `row` of `grid`; returns the next row.
    int addQuantityButtons(QWidget* parent, QGridLayout* grid, int columns, int row = 0);
    QPushButton* unityButton(QWidget* parent); // Com40
    QPushButton* writeButton(QWidget* parent); // Comfzjz
    // ComN: the switch from the coefficient write to phase calibration, with the note on what
    // phase calibration needs; it enables the panel's ComPhaseAngle where it has one.
    QPushButton* phaseChoiceButton(QWidget* parent);
    // Leaving debug mode disables Comfzjz, which only a quantity button enables.
    void leaveDebug();

    void write();

private:
    void choose(const CoefficientQuantity& quantity);
    void appendUnity();
    void choosePhase();
    // The button that gives `code`; with `measured`, only one that names a measured box.
    const CoefficientQuantity* quantityOf(const QString& code, bool measured) const;

    PanelWindow* m_panel;
    CoefficientKitDesign m_design;
};
