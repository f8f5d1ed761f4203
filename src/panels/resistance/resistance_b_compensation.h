#pragma once

#include <QObject>
#include <cstdint>

class PanelWindow;
class QGroupBox;

// The line-resistance compensation of the newer resistance modules: the frame with the eight
// compensation boxes (Txt3(1)..., read every tick), the channel and value to write, and the
// unlock, lock and write buttons. "写入" is enabled after an unlock whatever the module
// answered, and disabled by a lock and on every return to reading: the module itself refuses a
// write while locked.
class ResistanceCompensation : public QObject {
    Q_OBJECT
public:
    static constexpr std::uint16_t kRegisters = 0x02E0; // channel n at kRegisters + n - 1

    ResistanceCompensation(PanelWindow& panel, int channels);

    QGroupBox* frame();
    // Reading again: the write waits for the next unlock.
    void disableWrite();

private:
    void writeLock(bool unlock);
    void write();

    PanelWindow& m_panel;
    int m_channels;
};
