#pragma once

#include "panels/dc/dc_panel.h"

// The 12-channel fully isolated DC modules. Both scale channels 1 to 6 by Text1 and 7 to 12 by
// Text2, have four modes (read and debug, read and modify), a zero-mask write and the energy
// clear; what each adds is in its own class.
class DcIso12Base : public DcPanel {
    Q_OBJECT
protected:
    struct Labels {
        QString firstGroup; // "1-6系数量程:"
        QString secondGroup;
    };
    DcIso12Base(Workbench& bench, PanelDefinition definition, const Labels& labels);

    // A field of channel k (1 to 12) of a block: register `reg` scaled by its group's box.
    static Field channelField(int reg, int channel, const QString& box, RegisterForm form,
                              double counts, DisplayForm display);
    void addZeroMask();
    void addEnergyClear();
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
