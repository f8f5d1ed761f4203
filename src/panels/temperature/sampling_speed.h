#pragma once

#include <QObject>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "panels/framework/window/panel_definition.h"

class PanelWindow;
class QByteArray;
class QGroupBox;

// The sampling speed of the temperature and resistance modules: code 0 to 3 in register 0x0081,
// the options Opt_spd(0) to Opt_spd(3), the buttons Comd13 ("速度修改") and Command7
// ("速度值读取") and the status label Lab_speed. The panel decides when the buttons act (filed
// for the next tick, or at once).
class SamplingSpeed : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void()>;
    static constexpr std::uint16_t kRegister = 0x0081;

    SamplingSpeed(PanelWindow& panel, QStringList names);

    // Frame7 with the options, the two buttons and the status; `onRead` and `onWrite` run on
    // the buttons.
    QGroupBox* frame(std::function<void()> onRead, std::function<void()> onWrite);
    // frame() whose buttons file the read and the write (the write only with a speed chosen) as
    // the panel's held requests, served after the reads of its next tick.
    QGroupBox* heldFrame();

    // What a read of the speed puts on the window: the option it checks and the status.
    static std::vector<ShownBox> shownByRead();

    std::optional<int> selected() const;
    // Whether a speed is chosen; tells the user to choose one when not.
    bool checkChosen() const;

    // Empties the echo box, reads the speed and shows it.
    void read(Done done);
    // Writes the chosen speed (a write with none chosen fails without sending).
    void write(Done done);
    // Shows a speed read: the option of the code (0..3; another selects nothing) and the status.
    void show(const QByteArray& reply, bool accepted);

private:
    PanelWindow& m_panel;
    QStringList m_names;
};
