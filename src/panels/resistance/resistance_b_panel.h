#pragma once

#include <functional>
#include <optional>

#include "panels/framework/window/panel_window.h"

class QGroupBox;
class SamplingSpeed;
struct WriteCommand;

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
    QGroupBox* buildValues();
    QGroupBox* buildCompensation();
    QGroupBox* buildRanges();
    QGroupBox* buildCommonPoint();
    QGroupBox* buildSegmenting();
    QWidget* buildInertCalibration();

    void selectChannel(int channel);
    // A choice between two options: the value of the first when it is selected, of the second
    // when it is, else 0.
    int optionValue(const QString& zeroOption, const QString& oneOption) const;
    void showChoice(const BlockReply& r, const QString& zeroOption, const QString& oneOption,
                    const QString& label, const QString& ok, const QString& failed);

    void writeRange();
    void writeLock(bool unlock);
    void writeCompensation();
    void writeChoice(const QString& button, std::uint16_t reg, int value, const QString& label,
                     const QString& ok, const QString& failed);
    // Runs a one-register write and reports success or failure in `label`.
    void runWrite(const WriteCommand& command, const QString& label, const QString& ok,
                  const QString& failed, std::function<void(bool)> after = {});

    SamplingSpeed* m_speed;
};
