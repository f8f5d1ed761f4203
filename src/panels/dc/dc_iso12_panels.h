#pragma once

#include "panels/dc/dc_panel.h"

// The 12-channel fully isolated DC modules. Both scale channels 1 to 6 by Text1 and 7 to 12 by
// Text2, have four modes (read and debug, read and modify), a zero-mask write and the energy
// clear (dc_iso12_family.cpp); what each adds is in its own file.
class DcIso12Base : public DcPanel {
    Q_OBJECT
protected:
    struct Labels {
        QString firstGroup; // "1-6系数量程:"
        QString secondGroup;
    };
    // The title of the settings' questions.
    static const QString kSettingsTitle;

    DcIso12Base(Workbench& bench, const QString& name, const QString& title,
                std::vector<PanelMode> modes, const Labels& labels);

    // Channel k (1 to 12) of a block, register k, scaled by its group's box.
    static Field channelField(int channel, const QString& box, RegisterForm form, double counts,
                              DisplayForm display);
    // The first read of a tick: the echo cleared before it; on success it counts once for each
    // of channels 1 to 6 and once more after channel 12.
    ReadBlock firstRead(std::uint16_t start, std::uint16_t count, int pauseMs);
    // Texta with Command25 "零点屏蔽设定" and the energy clear, next in the debug box.
    void addZeroMaskAndEnergyClear();
};

class DcIso12Panel : public DcIso12Base {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit DcIso12Panel(Workbench& bench);

private:
    void addBlocks();
    void addSettings();
};

class DcIso12DPanel : public DcIso12Base {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit DcIso12DPanel(Workbench& bench);

private:
    void addBlocks();
};
