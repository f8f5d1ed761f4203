#pragma once

#include "panels/framework/window/panel_window.h"

class QGroupBox;
class ResistanceCompensation;
class ResistanceRangeCodes;
class SamplingSpeed;

// The newer 8-channel resistance module: resistances, line-resistance compensation, per-channel
// range or sensor codes, common point, segmenting and speed, all read every tick. Its settings
// are written at once from setting mode; the compensation only between an unlock and a lock.
class ResistanceBPanel : public PanelWindow {
    Q_OBJECT
public:
    static const QString kTitle;
    static constexpr int kChannels = 8;

    explicit ResistanceBPanel(Workbench& bench);

protected:
    void beforeTick() override;
    void modeEntered(const PanelMode& mode) override;

private:
    void addBlocks();
    QWidget* buildInertCalibration();

    SamplingSpeed* m_speed;
    ResistanceCompensation* m_compensation;
    ResistanceRangeCodes* m_rangeCodes;
};
