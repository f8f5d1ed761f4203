#pragma once

#include <variant>

#include "panels/power/power_panel.h"

class ChannelPhaseRun;

// The window both multi-loop three-phase power modules share: the calibration family of the
// two channel groups, the single-channel calibration, the initial phase, the energy clear, the
// relay buttons, and the phase calibration at 60° of the twelve phase channels, manual for the
// selected channel or automatic for all twelve in a row. The range boxes open with 36 V and 5 A
// and the automatic check offers the phase points.
struct LoopPanelDesign {
    QString name;
    QString title;
    PowerPanelDesign panel = {}; // the value boxes and the note
    QString singleChannelCaption = QStringLiteral("单路校正");
    QString phaseCaption = QStringLiteral("相位调试(60度)");
    QString manualPhaseCaption = QStringLiteral("相位手动");
    bool relays = true;         // the relay buttons switch the relays; otherwise they only show
    bool pauseAfterSkip = true; // the automatic run also waits after a channel it skipped
};

class LoopPowerPanel : public PowerPanel {
    Q_OBJECT
public:
    // Labelled boxes Text3(first) ... for the twelve phase channels, loop by loop: "PA1:",
    // "PB1:", "PC1:", "PA2:" ... for the prefix "P".
    static void addPhaseBoxes(std::vector<widgets::LabelledBox>& boxes, int first,
                              const QString& prefix);

protected:
    LoopPowerPanel(Workbench& bench, const LoopPanelDesign& design);

    // The power factor the automatic run calibrates phase channel `channel` (1 to 12) from, or
    // why the channel is skipped.
    using PhaseSource = std::variant<double, QString>;
    virtual PhaseSource phaseSource(int channel) const = 0;
    // Whether the selected channel may be calibrated at all (a message says why not), and
    // whether an automatic run may start; both let everything through by default.
    virtual bool acceptsSelectedChannel(int channel) const;
    virtual bool canRunAutomatically() const { return true; }

    void modeEntered(const PanelMode& mode) override;

private:
    void calibratePhase();

    ChannelPhaseRun* m_phaseRun = nullptr;
};
