#pragma once

#include <functional>
#include <optional>

#include "panels/framework/window/panel_window.h"

class QGroupBox;
class SamplingSpeed;

// The 8/16-channel resistance module: sixteen 32-bit resistances, and the range and sampling
// speed, which the buttons only file for the next tick to read or write after its own read.
// Its single-channel calibration runs in setting mode.
class ResistancePanel : public PanelWindow {
    Q_OBJECT
public:
    static const QString kTitle;
    static constexpr int kChannels = 16;

    explicit ResistancePanel(Workbench& bench);

protected:
    void beforeTick() override;
    void modeEntered(const PanelMode& mode) override;

private:
    using Done = std::function<void()>;

    QGroupBox* buildRange();
    QGroupBox* buildTypeBoxes();
    QWidget* buildCalibration();
    std::optional<int> selectedRange() const;
    void readRange(Done done);
    void writeRange(Done done);

    SamplingSpeed* m_speed;
};
