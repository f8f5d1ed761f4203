#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "panels/framework/window/panel_definition.h"

struct WriteCommand;

// The six settings the high-frequency acquisition modules keep as codes, each shown in a combo
// whose entries read "code=meaning", read back every tick and written from settings mode.
namespace high_freq {

// A setting: its register, the combo with its entries and the text it shows at opening, and
// the change button with its question.
struct Setting {
    std::uint16_t reg;
    QString combo;
    QString label;
    QString initialText;
    QStringList entries;
    QString button;
    QString question;
    QString questionTitle;
    int timeoutMs;
};

// In the order the settings frame shows them.
const std::vector<Setting>& settings();
// The setting of register `reg`; the first one for a register that holds none.
const Setting& settingAt(std::uint16_t reg);

// The tick's read of a setting: the code shown as the entry it stands for.
ReadBlock settingRead(std::uint16_t reg);
// The write of `code` to `setting`, echoed after the address and dumped as the window does.
WriteCommand settingWrite(const Setting& setting, int code);

} // namespace high_freq
