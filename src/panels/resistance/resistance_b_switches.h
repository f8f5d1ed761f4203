#pragma once

#include <QString>
#include <cstdint>

#include "panels/framework/window/panel_definition.h"

class PanelWindow;
class QGroupBox;

// The two settings the newer resistance modules switch between codes 0 and 1, the common point
// and the segmenting: each read every tick into its pair of options and written from its frame,
// with the outcome in its status label.
namespace resistance {

struct SwitchOption {
    QString name;
    QString caption;
    int code;
};

struct SwitchSetting {
    std::uint16_t reg;
    QString frame;
    QString title;
    SwitchOption left; // the options in the frame's order; one means 0, the other 1
    SwitchOption right;
    QString button;
    QString buttonCaption;
    QString status;
    QString readOk;
    QString readFailed;
    QString writeOk;
    QString writeFailed;
};

const SwitchSetting& commonPoint();
const SwitchSetting& segmenting();

// The tick's read: the option of the code read checked (another code checks none) and the
// status; the frame and the status are what it shows.
ReadBlock switchRead(PanelWindow& panel, const SwitchSetting& setting);
// The frame with the two options, the write button and the status label.
QGroupBox* switchFrame(PanelWindow& panel, const SwitchSetting& setting);

} // namespace resistance
