#pragma once

#include <QObject>
#include <cstdint>

class PanelWindow;
class QGroupBox;

// The range or sensor code of each channel of the newer resistance modules: the frame with the
// eight code boxes (TXT_type(0)..., read every tick), a channel option and button per channel,
// the channel box, the list of ranges and sensors, "通道关闭" and the write with its status.
class ResistanceRangeCodes : public QObject {
    Q_OBJECT
public:
    static constexpr std::uint16_t kRegisters = 0x0200; // channel n at kRegisters + n - 1

    ResistanceRangeCodes(PanelWindow& panel, int channels);

    QGroupBox* frame();
    // Reading again: the status of the last write is blanked.
    void clearStatus();

private:
    void selectChannel(int channel);
    void write();

    PanelWindow& m_panel;
    int m_channels;
};
