/*
 * Builds the wire bytes and module replies that panel table tests expect, and runs three kinds of
 * case against a simulated module. Hex texts pass through guarded() and oneFrame() to become
 * frames with a CRC, and replyTo() and dump() derive the expected echo-box text from those same
 * frames. TableBench hooks its module so that vendor frames and one chosen silent function code
 * are answered here. Each run*Case builds a fresh bench, sets registers before opening the panel,
 * clicks, advances the clock and then compares frames, prompts and widget texts.
 */
#include "support/panel_table.h"

#include <QAbstractButton>
#include <QCoreApplication>

#include "panels/framework/commands/calibration_guard.h"
#include "panels/panel_catalog.h"
#include "sim/bus.h"
#include "sim/profile_kit.h"
#include "support/qt_print.h"

namespace table {

namespace {

// Function code that both the bench hook and replyTo() treat as a vendor frame.
constexpr std::uint8_t kVendorFunction = 0xCE;

// Two uppercase, zero-padded hex digits: 0x0A gives "0A".
QString hexByte(std::uint8_t b) {
    return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

// Appends the CRC low byte first; for an empty array crc16 stays 0xFFFF, so FF FF is appended.
QByteArray withCrc(QByteArray bytes) {
    const std::uint16_t crc = crc16(bytes);
    bytes.append(static_cast<char>(crc & 0xFF));
    bytes.append(static_cast<char>(crc >> 8));
    return bytes;
}

// A "CRC" token puts the CRC of the bytes so far at that point and suppresses the trailing one, so
// "01 CE 00 CRC 05" yields 01 CE 00, two CRC bytes, then 05. Every other token is read as base 16
// and cast to one byte.
QByteArray oneFrame(const QString& hex) {
    QByteArray bytes;
    bool crcPlaced = false;
    for (const QString& token : hex.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (token == QLatin1String("CRC")) {
            bytes = withCrc(bytes);
            crcPlaced = true;
        } else {
            bytes.append(static_cast<char>(token.toUInt(nullptr, 16)));
        }
    }
    return crcPlaced ? bytes : withCrc(bytes);
}

} // namespace

// Starts at 0xFFFF, shifts each byte out least significant bit first with polynomial 0xA001, and
// does not invert the result.
std::uint16_t crc16(const QByteArray& bytes) {
    std::uint16_t crc = 0xFFFF;
    for (char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
        }
    }
    return crc;
}

// Every "G1" and "G2" is replaced, in echo texts as well as in hex, by the hex digits of the guard
// pair.
QString guarded(const char* text) {
    const GuardPair guard = calibrationGuard();
    QString s = QString::fromUtf8(text);
    s.replace(QLatin1String("G1"), hexByte(guard.first));
    s.replace(QLatin1String("G2"), hexByte(guard.second));
    return s;
}

// Guard bytes are substituted before splitting on '|', so G1 and G2 can stand as byte tokens;
// empty parts are skipped, so "" yields no frames.
QList<QByteArray> frames(const char* hex) {
    QList<QByteArray> out;
    for (const QString& one : guarded(hex).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        out.append(oneFrame(one));
    }
    return out;
}

// Byte 1 is the function code, so the request needs at least two bytes. Function codes 5 and 6 are
// echoed whole, 15 and 16 get their first six bytes with a fresh CRC, and unknown codes get an
// empty reply.
QByteArray replyTo(const QByteArray& request, int vendorLength) {
    const auto function = static_cast<std::uint8_t>(request.at(1));
    switch (function) {
    case 5:
    case 6:
        return request;
    case 15:
    case 16:
        return withCrc(request.left(6));
    // The vendor reply carries no CRC: byte 0 is the request's address, byte 1 is 0xCE and each
    // later byte is its own index, so length 4 for address 1 gives 01 CE 02 03.
    case kVendorFunction: {
        QByteArray reply;
        for (int i = 0; i < vendorLength; ++i) {
            reply.append(i == 0 ? request.at(0)
                                : static_cast<char>(i == 1 ? kVendorFunction : i & 0xFF));
        }
        return reply;
    }
    default:
        return {};
    }
}

// Takes min(count, reply size) bytes; for reply 01 CE 02 and count 2, After gives "01 CE ", Before
// " 01 CE" and Run "01CE".
QString dump(const QByteArray& reply, Dump form, int count) {
    QString out;
    for (int i = 0; i < std::min<int>(count, static_cast<int>(reply.size())); ++i) {
        const QString b = hexByte(static_cast<std::uint8_t>(reply.at(i)));
        switch (form) {
        case Dump::After:
            out += b + QLatin1Char(' ');
            break;
        case Dump::Before:
            out += QLatin1Char(' ') + b;
            break;
        case Dump::Run:
            out += b;
            break;
        case Dump::None:
            break;
        }
    }
    return out;
}

TableBench::TableBench(std::int16_t voltageRange, std::int16_t currentRange) {
    sim::Profile profile = sim::baseProfile(QStringLiteral("table"), QStringLiteral("TAB001"),
                                            sim::IdBank::Extended, voltageRange, currentRange);
    // Identified at the extended block, so that 0x0000 to 0x01FF are all plain registers.
    profile.blocks = {{0x0000, 0x0200}, {0x2000, 24}};
    // The hook reads silentFunction and vendorLength as each request arrives, so a test may set
    // them after construction. An empty reply sends nothing back, and nullopt declines the frame.
    profile.custom = [this](sim::Module&, const QByteArray& frame) -> std::optional<QByteArray> {
        const auto function = static_cast<std::uint8_t>(frame.at(1));
        if (function == silentFunction) {
            return QByteArray();
        }
        if (function != kVendorFunction) {
            return std::nullopt;
        }
        return replyTo(frame, vendorLength);
    };
    // Fills the app state with module 1's address, model and ranges.
    module = &bus.add(1, profile);
    selectModule(1);
}

// EXPECT_NE only records the failure, hence the explicit null return. run(1500) lets the first
// poll tick finish.
QWidget* TableBench::open(const QString& name) {
    const PanelEntry* entry = findPanel(name);
    EXPECT_NE(entry, nullptr) << "no panel " << name.toStdString();
    if (!entry) {
        return nullptr;
    }
    panel = entry->make(bench);
    panel->show();
    run(1500);
    return panel;
}

void TableBench::close() {
    if (panel) {
        closePanel(panel);
        panel = nullptr;
    }
}

void TableBench::setReg(std::uint16_t reg, std::uint16_t value) {
    module->setReg(reg, value);
}

// Drops only function 3 frames, and keeps every other frame since clearFrames() in order.
QList<QByteArray> TableBench::writesHeard() const {
    QList<QByteArray> out;
    for (const QByteArray& frame : framesReceived()) {
        if (static_cast<std::uint8_t>(frame.at(1)) != 3) {
            out.append(frame);
        }
    }
    return out;
}

// ASSERT_EQ returns from here when the counts differ, so the indexed loop stays inside `shown`;
// the failure message lists every shown text.
void expectPrompts(const QList<Prompter::Prompt>& shown, const std::vector<Expected>& expected) {
    QStringList texts;
    for (const Prompter::Prompt& p : shown) {
        texts << p.text;
    }
    ASSERT_EQ(shown.size(), static_cast<qsizetype>(expected.size()))
        << texts.join(u'|').toStdString();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Prompter::Prompt& p = shown.at(static_cast<qsizetype>(i));
        if (expected[i].text) {
            EXPECT_EQ(p.text, QString::fromUtf8(expected[i].text));
        }
        EXPECT_EQ(p.title, QString::fromUtf8(expected[i].title)) << p.text.toStdString();
        EXPECT_EQ(p.icon, expected[i].icon) << p.text.toStdString();
        EXPECT_EQ(p.buttons, expected[i].buttons) << p.text.toStdString();
    }
}

namespace {

void typeInto(QWidget* panel, const Pairs& typed) {
    for (const auto& [box, text] : typed) {
        setText(panel, QString::fromUtf8(box), QString::fromUtf8(text));
    }
}

// Each click gets 3000 ms so that its exchange ends before the next click.
void clickEach(TableBench& bench, const std::vector<const char*>& names) {
    for (const char* name : names) {
        click(bench.panel, QString::fromUtf8(name));
        bench.run(3000);
    }
}

bool isChecked(const QWidget* panel, const char* name) {
    auto* button = child<QAbstractButton>(panel, QString::fromUtf8(name));
    return button && button->isChecked();
}

void expectShown(const QWidget* panel, const Pairs& shows) {
    for (const auto& [box, text] : shows) {
        EXPECT_EQ(textOf(panel, QString::fromUtf8(box)), QString::fromUtf8(text)) << box;
    }
}

} // namespace

std::ostream& operator<<(std::ostream& os, const CommandCase& c) {
    return os << c.panel << "." << c.control << " " << c.note;
}

// Registers are set before open so that the first poll reads them. Frames and prompts are cleared
// after the setup clicks, so only the command's own traffic is compared.
void runCommandCase(const CommandCase& c) {
    TableBench bench;
    for (const auto& [reg, value] : c.registers) {
        bench.setReg(reg, value);
    }
    QWidget* panel = bench.open(QString::fromUtf8(c.panel));
    ASSERT_NE(panel, nullptr);
    if (*c.mode) {
        click(panel, QString::fromUtf8(c.mode));
        bench.run(6000); // a tick in flight ends
    }
    clickEach(bench, c.before);
    typeInto(panel, c.typed);
    for (const char* name : c.clear) {
        click(panel, QString::fromUtf8(name));
    }
    bench.clearFrames();
    bench.prompter.clear();
    bench.vendorLength = c.vendorLength;
    const QList<QByteArray> expected = frames(c.frame);
    // Only the function code of the first expected frame is muted.
    if (c.silent && !expected.isEmpty()) {
        bench.silentFunction = static_cast<std::uint8_t>(expected.front().at(1));
    }
    if (c.lateMs > 0) {
        sim::FaultPlan plan;
        plan.lateMs = c.lateMs;
        bench.bus.setFaultPlan(plan);
        bench.bus.queueFault(sim::FaultKind::Late);
    }
    // Ok is never queued, because an empty script already answers from the buttons.
    if (c.answer != Prompter::Answer::Ok) {
        bench.prompter.answerNext(c.answer);
    }
    ASSERT_TRUE(enabled(panel, QString::fromUtf8(c.control))) << c.control << " disabled";
    click(panel, QString::fromUtf8(c.control));
    bench.run(c.runMs);

    EXPECT_EQ(bench.writesHeard(), expected);
    expectPrompts(bench.prompter.prompts(), c.prompts);
    // The dump is rebuilt from replyTo() for each expected frame. For example, echo "OK " with one
    // vendor frame at address 1, vendorLength 4, Run form and shown 2 expects Text4 to read "OK
    // 01CE". A silent case expects no dump.
    if (c.echo || (!expected.isEmpty() && c.form != Dump::None)) {
        QString dumped;
        for (const QByteArray& frame : expected) {
            dumped += dump(replyTo(frame, c.vendorLength), c.form, c.shown);
        }
        if (c.silent) {
            dumped.clear();
        }
        const QString shown = textOf(panel, QStringLiteral("Text4"));
        if (c.echo) {
            EXPECT_EQ(shown, guarded(c.echo) + dumped);
        } else {
            EXPECT_TRUE(shown.endsWith(dumped)) << shown.toStdString();
        }
    }
    if (c.byteCount) {
        EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QString::fromUtf8(c.byteCount));
    }
    expectShown(panel, c.shows);
    bench.close();
}

std::ostream& operator<<(std::ostream& os, const StateCase& c) {
    os << c.panel;
    for (const char* step : c.steps) {
        os << " " << step;
    }
    return os;
}

void runStateCase(const StateCase& c) {
    TableBench bench(c.voltageRange, c.currentRange);
    QWidget* panel = bench.open(QString::fromUtf8(c.panel));
    ASSERT_NE(panel, nullptr);
    clickEach(bench, c.steps);
    for (const char* name : c.on) {
        EXPECT_TRUE(enabled(panel, QString::fromUtf8(name))) << name;
    }
    for (const char* name : c.off) {
        EXPECT_FALSE(enabled(panel, QString::fromUtf8(name))) << name;
    }
    for (const char* name : c.selected) {
        EXPECT_TRUE(isChecked(panel, name)) << name;
    }
    for (const char* name : c.cleared) {
        EXPECT_FALSE(isChecked(panel, name)) << name;
    }
    expectShown(panel, c.shows);
    bench.close();
}

std::ostream& operator<<(std::ostream& os, const ShowCase& c) {
    os << c.panel;
    for (const auto& [box, text] : c.shows) {
        os << " " << box << "=" << text;
    }
    return os;
}

void runShowCase(const ShowCase& c) {
    TableBench bench(c.voltageRange, c.currentRange);
    if (c.model) {
        bench.state.CurrentModel = QString::fromUtf8(c.model);
    }
    for (const auto& [reg, value] : c.registers) {
        bench.setReg(reg, value);
    }
    QWidget* panel = bench.open(QString::fromUtf8(c.panel));
    ASSERT_NE(panel, nullptr);
    clickEach(bench, c.before);
    typeInto(panel, c.typed);
    // With rate 1.0 and Silence as the only kind, every later request goes unanswered.
    if (c.silent) {
        sim::FaultPlan plan;
        plan.rate = 1.0;
        plan.randomKinds = {sim::FaultKind::Silence};
        bench.bus.setFaultPlan(plan);
    }
    bench.run(c.silent ? 15000 : 4000); // a silent module makes a tick of timeouts
    expectShown(panel, c.shows);
    for (const char* name : c.hidden) {
        // A control the variant never shows may as well not be built.
        const QWidget* hidden = panel->findChild<QWidget*>(QString::fromUtf8(name));
        EXPECT_TRUE(!hidden || !hidden->isVisible()) << name;
    }
    for (const char* name : c.red) {
        EXPECT_TRUE(isRed(panel, QString::fromUtf8(name))) << name;
    }
    bench.close();
}

} // namespace table
