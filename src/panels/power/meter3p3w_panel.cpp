/*
 * Builds the panel for a three-phase three-wire meter on top of ThreePhaseMeterPanel.
 * meter3p3wDesign describes its twenty value boxes and the phase groups, and the constructor adds
 * one 24-register poll wrapped in a QuantityCheck that tests the decoded boxes. It also adds
 * energy clear and a reset command. reset builds its frame by hand with a 0xFE lead and a two-byte
 * address, pauses polling while that exchange runs, then resumes polling and makes sure the link
 * is open.
 */
#include "panels/power/meter3p3w_panel.h"

#include "link/link.h"
#include "link/modbus_frame.h"
#include "panels/framework/check/quantity_check.h"
#include "panels/framework/commands/module_writes.h"
#include "panels/framework/window/echo_box.h"
#include "panels/power/power_fields.h"
#include "workbench/workbench.h"

using namespace power_fields;

const QString Meter3p3wPanel::kTitle = QStringLiteral("7598产品测试窗口");

namespace {

constexpr std::uint8_t kWideAddressPrefix = 0xFE;
constexpr std::uint16_t kMeter3p3wResetRegister = 0x0082;
// The reply is expected to be 8 bytes long; the same value sets how many bytes the echo dump
// shows.
constexpr int kResetReplyLength = 8;
constexpr int kResetTimeoutMs = 1000;

ThreePhaseMeterDesign meter3p3wDesign() {
    ThreePhaseMeterDesign d;
    d.name = QStringLiteral("Meter3p3wPanel");
    d.title = Meter3p3wPanel::kTitle;
    d.phaseButtonInDebug = false;
    d.rangesFromState = false;
    d.resetErrorsOnly = true;
    const QString labels[] = {
        QStringLiteral("AB相电压:"),   QStringLiteral("B相电压:"),    QStringLiteral("CA相电压:"),
        QStringLiteral("A相电流:"),    QStringLiteral("B相电流:"),    QStringLiteral("C相电流:"),
        QStringLiteral("Pa:"),         QStringLiteral("Pb:"),         QStringLiteral("Pc:"),
        QStringLiteral("PFa:"),        QStringLiteral("PFb:"),        QStringLiteral("PFc:"),
        QStringLiteral("总有功功率:"), QStringLiteral("总无功功率:"), QStringLiteral("总功率因数:"),
        QStringLiteral("频率:"),       QStringLiteral("+kWh:"),       QStringLiteral("+kVarh:"),
        QStringLiteral("-kWh:"),       QStringLiteral("-kVarh:"),
    };
    // Twenty labels in seven rows give three columns of 7, 7 and 6.
    for (int i = 0; i < static_cast<int>(std::size(labels)); ++i) {
        d.panel.values.push_back({box(i), labels[i], QString()});
    }
    d.panel.rows = 7;
    d.panel.voltageRange = QStringLiteral("400");
    d.panel.currentRange = QStringLiteral("50");
    d.panel.note = QStringLiteral("请在文本框中输入实际量程(量程值详见产品标签)");
    d.panel.pointLists = PowerPanelDesign::PointLists::WithPhase;
    // The groups are voltages (boxes 0-2), currents (3-5) and power factors (9-11); the phase
    // powers in boxes 6-8 belong to no group.
    d.boxes = {{box(0), box(1), box(2)}, {box(3), box(4), box(5)}, {box(9), box(10), box(11)}};
    return d;
}

// The check over this meter's own boxes; its totals count once U-range x I-range.
QuantityCheckLayout meter3p3wCheckLayout() {
    QuantityCheckLayout l;
    l.voltages = checklayout::phaseVoltages({box(0), box(1), box(2)});
    l.currents = checklayout::phaseCurrents({box(3), box(4), box(5)});
    l.phaseActive = checklayout::phasePowers({box(6), box(7), box(8)});
    l.totalActive = box(12);
    l.totalReactive = box(13);
    l.powerFactor = box(14);
    l.frequency = box(15);
    l.totalScale = 1;
    l.phasePoints = true;
    return l;
}

ReadBlock meter3p3wPollBlock() {
    // A count of 24 ends exactly with the four energies: registers 16-23 at two registers each.
    ReadBlock block = threePhasePoll(24, 300);
    for (int p = 0; p < 3; ++p) {
        // Phase p puts register 6+p into box 6+p and register 9+p into box 9+p, so registers and
        // boxes line up one to one up to 15.
        block.fields.push_back(watts(6 + p, 6 + p));
        block.fields.push_back(powerFactor(9 + p, 9 + p));
    }
    // The totals use plain watts rather than the threePhaseWatts used by the four-wire panels,
    // which agrees with the check's totalScale of 1.
    block.fields.push_back(watts(12, 12));
    block.fields.push_back(watts(13, 13, Quantity::ReactivePower));
    block.fields.push_back(powerFactor(14, 14));
    block.fields.push_back(hertz(15, 15));
    addTotalEnergies(block, 16, 16);
    return block;
}

} // namespace

Meter3p3wPanel::Meter3p3wPanel(Workbench& bench) : ThreePhaseMeterPanel(bench, meter3p3wDesign()) {
    // QuantityCheck wraps the poll block, so the check runs on the readings of each tick.
    addBlock((new QuantityCheck(this, meter3p3wCheckLayout()))->checking(meter3p3wPollBlock()));
    addCommand(QStringLiteral("Command4"), QStringLiteral("电量清零"), [this] {
        module_writes::clearEnergy(*this, {0x0080, 6, 500, 6});
    });
    addCommand(QStringLiteral("Command8"), QStringLiteral("复位"), [this] { reset(); });
    open();
}

// The meter's reset travels with a two-byte address behind 0xFE, then a write of 0 to 0x0082.
void Meter3p3wPanel::reset() {
    QByteArray frame;
    // Bytes after the address: the function code, register 0x0082 high and low, quantity 0x0001,
    // byte count 0x02 and value 0x0000, in the layout of a Modbus multiple-register write.
    for (int b : {int{kWideAddressPrefix}, address() >> 8, address() & 0xFF,
                  int{modbus::kWriteRegisters}, kMeter3p3wResetRegister >> 8,
                  kMeter3p3wResetRegister & 0xFF, 0x00, 0x01, 0x02, 0x00, 0x00}) {
        frame.append(static_cast<char>(b));
    }
    ExchangeRequest request;
    request.frame = modbus::closed(frame);
    request.awaited = kResetReplyLength;
    request.timeoutMs = kResetTimeoutMs;
    // Any non-empty reply passes; a reply shorter than 8 bytes is still accepted and shown.
    request.test = LengthTest::NotEmpty;
    // Polling is stopped before submitting so that no poll exchange overlaps the reset, and only
    // the reply callback starts it again.
    suspendPolling();
    submit(request, [this](const ExchangeResult& result) {
        echo()->setByteCount(static_cast<int>(result.reply.size()));
        echo()->setText(dumpText(result.reply, kResetReplyLength, ByteSpacing::Before));
        resumePolling();
        // Runs after polling resumes, so the link is reopened if the reset left it closed.
        bench().link->ensureOpen();
    });
}
