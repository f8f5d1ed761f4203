/*
 * Helpers and the PowerTableTest fixture behind the table-driven power panel checks: frames are
 * built from hexadecimal with a CRC reckoned here, and request frames are compared as bare hex. A
 * case goes runCommand, runDisplay or runEnabled → open, which adds a module whose custom handler
 * answers vendor frames and listed writes, sets its registers and makes the panel; then ticks,
 * mode changes, typing and clicks through step and settle; then the sent frames, prompts and boxes
 * are compared, and the panel is closed and the module removed so the next case starts afresh.
 * vendorReply and shortWrites are fixture fields the handler reads at each frame, so a case sets
 * them before its frames go out.
 */
#include "power_table.h"

#include <QCheckBox>

#include "panels/framework/window/panel_window.h"
#include "panels/panel_catalog.h"
#include "sim/bus.h"
#include "sim/module.h"
#include "sim/profile_kit.h"

namespace power_table {

// Each byte is XORed into the low bits, then eight shifts each XOR 0xA001 when the bit shifted out
// was 1; the result is appended low byte first, so 0x1234 appends 0x34 then 0x12.
QByteArray withCrc(QByteArray data) {
    std::uint16_t crc = 0xFFFF;
    for (const char c : data) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
        }
    }
    data.append(static_cast<char>(crc & 0xFF));
    data.append(static_cast<char>(crc >> 8));
    return data;
}

// Without "|" the CRC covers the whole frame; with it the CRC covers only the part before the bar
// and the bytes after follow unchecked: "01 03|AA" gives 01 03, the CRC of 01 03, then AA.
// QByteArray::fromHex skips the spaces.
QByteArray frameOf(const QString& hex) {
    const qsizetype bar = hex.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        return withCrc(QByteArray::fromHex(hex.toLatin1()));
    }
    return withCrc(QByteArray::fromHex(hex.left(bar).toLatin1())) +
           QByteArray::fromHex(hex.mid(bar + 1).toLatin1());
}

// n = 3 gives 01 02 03; n of zero or less gives an empty array.
QByteArray vendorReplyBytes(int n) {
    QByteArray bytes;
    for (int i = 1; i <= n; ++i) {
        bytes.append(static_cast<char>(i));
    }
    return bytes;
}

// {0x01, 0xAB} gives "01 AB ", the blank trailing each byte.
QString hexAfter(const QByteArray& bytes) {
    QString out;
    for (const char c : bytes) {
        out += QStringLiteral("%1 ").arg(static_cast<std::uint8_t>(c), 2, 16, QLatin1Char('0'));
    }
    return out.toUpper();
}

// {0x01, 0xAB} gives " 01 AB", the blank leading each byte.
QString hexBefore(const QByteArray& bytes) {
    QString out;
    for (const char c : bytes) {
        out += QStringLiteral(" %1").arg(static_cast<std::uint8_t>(c), 2, 16, QLatin1Char('0'));
    }
    return out.toUpper();
}

QString hexBare(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex()).toUpper();
}

QByteArray ackOf(const QString& requestHex) {
    const QByteArray request = QByteArray::fromHex(requestHex.toLatin1());
    // A function-6 request is six bytes, so this is its full echo; for function 16 it is address,
    // function, start and count.
    return withCrc(request.left(6));
}

// The "panel: what" label each case's SCOPED_TRACE shows.
std::string nameOf(const QString& panel, const QString& what) {
    return (panel + QStringLiteral(": ") + what).toStdString();
}

QString PowerTableTest::text(const QString& name) const {
    return textOf(panel, name);
}

void PowerTableTest::TearDown() {
    // panel is a QPointer, so a window already destroyed reads null and is skipped.
    if (panel) {
        PanelBench::closePanel(panel);
    }
}

PanelWindow* PowerTableTest::open(const QString& panelName, const QString& model,
                                  const Registers& registers, std::int16_t voltageRange,
                                  std::int16_t currentRange) {
    // Registers 0x0000-0x013F answer as one block; the ranges go into the profile so the module
    // starts with them.
    sim::Profile profile = sim::baseProfile(QStringLiteral("table"), model, sim::IdBank::Lower,
                                            voltageRange, currentRange);
    profile.blocks = {{0x0000, 0x0140}};
    // The lambda captures this and reads vendorReply and shortWrites at each frame, not when open
    // runs.
    profile.custom = [this](sim::Module&, const QByteArray& frame) -> std::optional<QByteArray> {
        const auto function = static_cast<std::uint8_t>(frame.at(1));
        if (function == 0xCE) {
            // A vendor frame's reply is the counted bytes 01 02 ... with no CRC added.
            return vendorReplyBytes(vendorReply);
        }
        // The size check keeps the register read from bytes 2 and 3 inside the frame.
        if ((function == 0x06 || function == 0x10) && frame.size() >= 4) {
            const auto reg =
                static_cast<std::uint16_t>(static_cast<std::uint8_t>(frame.at(2)) << 8 |
                                           static_cast<std::uint8_t>(frame.at(3)));
            if (shortWrites.count(reg)) {
                // The eight-byte acknowledgement cut to five bytes, ending partway through it.
                return withCrc(frame.left(6)).left(5);
            }
        }
        return std::nullopt;
    };
    module = &bench.bus.add(kAddress, profile);
    // Set after the module is added and before the panel exists, so its first poll reads them.
    for (const auto& [reg, value] : registers) {
        module->setReg(reg, value);
    }
    bench.selectModule(kAddress);
    const PanelEntry* entry = findPanel(panelName);
    EXPECT_NE(entry, nullptr) << "no panel " << panelName.toStdString();
    // EXPECT rather than ASSERT since this returns a pointer; the null return lets the run helpers
    // skip the case.
    if (!entry) {
        return nullptr;
    }
    panel = qobject_cast<PanelWindow*>(entry->make(bench.bench));
    EXPECT_NE(panel, nullptr);
    return panel;
}

void PowerTableTest::enterDebug() {
    ::click(panel, QStringLiteral("Option1"));
    // Waits up to 30 s for the tick under way to end; the frames are then cleared so the switch's
    // traffic is not counted.
    bench.runUntil([&] { return !panel->tickRunning(); }, 30000);
    bench.clearFrames();
}

QList<QByteArray> PowerTableTest::commandFrames() const {
    QList<QByteArray> out;
    for (const QByteArray& frame : bench.framesReceived()) {
        // An 8-byte function-3 frame is a poll read; every other frame counts as a command frame.
        if (frame.size() == 8 && static_cast<std::uint8_t>(frame.at(1)) == 0x03) {
            continue;
        }
        out.append(frame);
    }
    return out;
}

void PowerTableTest::settle(Mode mode, qsizetype framesBefore) {
    if (mode == Mode::Debug) {
        // In debug mode a click is served at once, so waiting for the command to end is enough.
        bench.runUntil([&] { return !panel->commandUnderWay(); }, 60000);
        return;
    }
    // A request filed in read mode goes out with a later tick: wait for it, then for the end
    // of what it started.
    bench.runUntil([&] { return commandFrames().size() > framesBefore; }, 3000);
    bench.runUntil([&] { return !panel->commandUnderWay() && !panel->tickRunning(); }, 30000);
}

void PowerTableTest::step(const QString& step, Mode mode) {
    // An "=" at position 0 does not count, so such a step is clicked as a control name.
    const qsizetype typed = step.indexOf(QLatin1Char('='));
    if (typed > 0) {
        setText(panel, step.left(typed), step.mid(typed + 1));
        return;
    }
    if (step == QStringLiteral("@tick")) {
        // Waits from the current count, so "@tick" needs a new command frame from a tick.
        settle(Mode::Read, commandFrames().size());
        return;
    }
    // Counted before the click so settle can tell when its frame has gone out.
    const qsizetype before = commandFrames().size();
    ::click(panel, step);
    settle(mode, before);
}

void PowerTableTest::run(const std::vector<CommandCase>& cases) {
    for (const CommandCase& c : cases) {
        runCommand(c);
    }
}

void PowerTableTest::run(const std::vector<DisplayCase>& cases) {
    for (const DisplayCase& c : cases) {
        runDisplay(c);
    }
}

void PowerTableTest::run(const std::vector<EnabledCase>& cases) {
    for (const EnabledCase& c : cases) {
        runEnabled(c);
    }
}

void PowerTableTest::runCommand(const CommandCase& c) {
    SCOPED_TRACE(nameOf(c.panel, c.what));
    // Set before open so the module's handler uses this case's values from its first frame.
    vendorReply = c.vendorReply;
    shortWrites = c.shortWrites;
    if (!open(c.panel, c.model, c.registers)) {
        return;
    }
    // The first tick polls the module with the case's registers before the mode is entered.
    bench.nextTick(panel);
    if (c.mode == Mode::Debug) {
        enterDebug();
    } else {
        bench.runUntil([&] { return !panel->tickRunning(); }, 30000);
    }
    for (const auto& [name, value] : c.typed) {
        setText(panel, name, value);
    }
    for (const Prompter::Answer answer : c.answers) {
        bench.prompter.answerNext(answer);
    }
    bench.prompter.clear();
    // Cleared after the setup so only frames the clicks cause are compared.
    bench.clearFrames();
    for (qsizetype i = 0; i < c.clicks.size(); ++i) {
        // Only the last click waits for a tick to serve what it filed.
        step(c.clicks[i], i + 1 < c.clicks.size() ? Mode::Debug : c.mode);
    }
    // With no frame expected, a second lets any frame sent in error still appear.
    if (c.mode == Mode::Read && c.frames.isEmpty()) {
        bench.run(1000);
    }
    const QString separator = QStringLiteral(" | ");
    QStringList expected;
    for (const QString& hex : c.frames) {
        // The expected CRCs come from frameOf, not from the program under test.
        expected << hexBare(frameOf(hex));
    }
    QStringList sent;
    for (const QByteArray& frame : commandFrames()) {
        sent << hexBare(frame);
    }
    // Joining with " | " puts whole sequences in a failure message rather than the first differing
    // frame.
    EXPECT_EQ(sent.join(separator), expected.join(separator));
    EXPECT_EQ(bench.prompter.texts().join(separator), c.prompts.join(separator));
    for (const auto& [name, value] : c.after) {
        EXPECT_EQ(text(name), value) << name.toStdString();
    }
    PanelBench::closePanel(panel);
    // Removing the module lets the next case add a fresh one at the same address.
    bench.bus.remove(kAddress);
}

void PowerTableTest::runDisplay(const DisplayCase& c) {
    SCOPED_TRACE(nameOf(c.panel, QStringLiteral("display")));
    if (!open(c.panel, c.model, c.registers, c.voltageRange, c.currentRange)) {
        return;
    }
    // Typed before the ticks; the boxes are read after the second of the two ticks.
    for (const auto& [name, value] : c.typed) {
        setText(panel, name, value);
    }
    bench.nextTick(panel);
    bench.nextTick(panel);
    for (const auto& [name, value] : c.shown) {
        EXPECT_EQ(text(name), value) << name.toStdString();
    }
    PanelBench::closePanel(panel);
    bench.bus.remove(kAddress);
}

void PowerTableTest::runEnabled(const EnabledCase& c) {
    SCOPED_TRACE(nameOf(c.panel, QStringLiteral("enabled states")));
    if (!open(c.panel, c.model, {})) {
        return;
    }
    bench.nextTick(panel);
    for (const QString& name : c.readOn) {
        EXPECT_TRUE(enabled(panel, name)) << "read mode: " << name.toStdString();
    }
    for (const QString& name : c.readOff) {
        EXPECT_FALSE(enabled(panel, name)) << "read mode: " << name.toStdString();
    }
    // Debug mode is entered only after the read-mode states are checked on the panel opened above.
    enterDebug();
    for (const QString& name : c.debugOn) {
        EXPECT_TRUE(enabled(panel, name)) << "debug mode: " << name.toStdString();
    }
    for (const QString& name : c.debugOff) {
        EXPECT_FALSE(enabled(panel, name)) << "debug mode: " << name.toStdString();
    }
    ::click(panel, QStringLiteral("Option2"));
    // Option2 returns to read mode; after 10 ms the read-mode disabled controls must be disabled
    // again.
    bench.run(10);
    for (const QString& name : c.readOff) {
        EXPECT_FALSE(enabled(panel, name)) << "read mode again: " << name.toStdString();
    }
    PanelBench::closePanel(panel);
    bench.bus.remove(kAddress);
}

} // namespace power_table
