/*
 * Builds the expected bytes and texts of table tests apart from the program: a bitwise CRC,
 * CRC-closed frames, register read answers, vendor-command answers and hex dumps, plus a simulated
 * module profile whose vendor answers have a length the test sets. TablePanelTest puts such a
 * module on the bench, opens a catalog panel on it and drives the panel through its named
 * controls. checkCommand ties these together: a read tick shows the registers, the panel goes to
 * debug mode, one command runs, and the frame the module heard and the echo box are compared with
 * what these helpers compute.
 */
#include "support/case_table.h"

#include <QAbstractButton>

#include "panels/panel_catalog.h"
#include "sim/module.h"
#include "sim/profile_kit.h"

namespace cases {

std::uint16_t crc16(const QByteArray& bytes) {
    // Starts at 0xFFFF; each byte is XORed into the low byte and then shifted out bit by bit, with
    // 0xA001 XORed in whenever a 1 falls off the right.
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

QByteArray bytes(const QString& hex) {
    return QByteArray::fromHex(hex.toLatin1());
}

QByteArray frame(const QString& hex) {
    QByteArray out = bytes(hex);
    const std::uint16_t crc = crc16(out);
    // With the CRC appended low then high, crc16 over the whole closed frame, CRC included, comes
    // out 0.
    out.append(static_cast<char>(crc & 0xFF));
    out.append(static_cast<char>(crc >> 8));
    return out;
}

QByteArray vendorAnswer(const QByteArray& request, int length) {
    QByteArray out = request.left(4);
    // The loop stops two bytes short of length when a CRC will follow. For length 8 the four
    // request bytes get filler 0x40 and 0x41 to reach 6, and the CRC makes 8; for length 5 one
    // filler byte gives 5 and no CRC follows.
    for (int i = 0; out.size() < length - (length >= 6 ? 2 : 0); ++i) {
        out.append(static_cast<char>(0x40 + i));
    }
    // Needed for lengths under 4, where the request prefix is already too long: length 3 keeps
    // only the first three request bytes and gets no CRC.
    out = out.left(length);
    if (length >= 6) {
        const std::uint16_t crc = crc16(out);
        out.append(static_cast<char>(crc & 0xFF));
        out.append(static_cast<char>(crc >> 8));
    }
    return out;
}

sim::Profile profile(const QString& modelCode, const std::vector<sim::RegisterBlock>& blocks,
                     std::int16_t voltageRange, std::int16_t currentRange) {
    // The table's blocks replace whatever register blocks the base profile was built with.
    sim::Profile p = sim::baseProfile(QStringLiteral("table-") + modelCode, modelCode,
                                      sim::IdBank::Lower, voltageRange, currentRange);
    p.blocks = blocks;
    p.custom = [](sim::Module& module, const QByteArray& request) -> std::optional<QByteArray> {
        // Only requests of at least four bytes whose function byte is 0xCE are answered here;
        // every other request gets nothing from this hook.
        if (request.size() < 4 || static_cast<std::uint8_t>(request.at(1)) != 0xCE) {
            return std::nullopt;
        }
        const auto it = module.vars().find(QStringLiteral("vendorLength"));
        // The length is read at each request, so setVendorLength changes the next answer. With no
        // vendorLength set the answer is 8 bytes; zero or less gives an empty answer.
        const int length = it == module.vars().end() ? 8 : static_cast<int>(it->second);
        return length <= 0 ? QByteArray() : vendorAnswer(request, length);
    };
    return p;
}

} // namespace cases

void TablePanelTest::TearDown() {
    // The QPointer is null when the panel was never made or is already deleted, so only a live
    // panel is closed.
    if (panel) {
        PanelBench::closePanel(panel);
    }
}

void TablePanelTest::openPanel(const QString& name, const QString& modelCode,
                               const std::vector<sim::RegisterBlock>& blocks,
                               std::int16_t voltageRange, std::int16_t currentRange,
                               std::uint8_t at) {
    // The module comes first and is selected, so the panel finds it when it opens.
    addTableModule(modelCode, blocks, voltageRange, currentRange, at);
    openCatalogPanel(name);
}

void TablePanelTest::addTableModule(const QString& modelCode,
                                    const std::vector<sim::RegisterBlock>& blocks,
                                    std::int16_t voltageRange, std::int16_t currentRange,
                                    std::uint8_t at) {
    address = at;
    module = &bench.bus.add(address, cases::profile(modelCode, blocks, voltageRange, currentRange));
    bench.selectModule(address);
}

void TablePanelTest::openCatalogPanel(const QString& name) {
    const PanelEntry* entry = findPanel(name);
    // ASSERT_ returns from this function only and leaves panel null; TearDown then skips closing
    // it.
    ASSERT_NE(entry, nullptr) << "no panel " << name.toStdString();
    panel = entry->make(bench.bench);
    ASSERT_NE(panel, nullptr);
}

PanelWindow* TablePanelTest::window() const {
    // Null for a panel that does not derive from PanelWindow; tick() then reports a failure
    // instead of running.
    return qobject_cast<PanelWindow*>(panel.data());
}

QList<QByteArray> TablePanelTest::tick() {
    if (PanelWindow* w = window()) {
        return bench.nextTick(w);
    }
    ADD_FAILURE() << "not a framework panel";
    return {};
}

void TablePanelTest::choose(const QString& option) {
    click(panel, option);
    // Four seconds lets a tick already in flight end; clearing afterwards keeps its frames out of
    // what press() later returns.
    bench.run(4000);
    bench.clearFrames();
}

void TablePanelTest::clearEcho() {
    click(panel, QStringLiteral("Command2"));
    click(panel, QStringLiteral("Command6"));
}

QList<QByteArray> TablePanelTest::press(const QString& button, qint64 ms) {
    // Cleared first so the returned frames are only those caused by this click within ms.
    bench.clearFrames();
    click(panel, button);
    bench.run(ms);
    return bench.framesReceived();
}

void TablePanelTest::setRegs(std::uint16_t first, std::initializer_list<std::uint16_t> values) {
    for (std::uint16_t v : values) {
        // Registers are written consecutively from first; the post-increment wraps past 0xFFFF to
        // 0.
        module->setReg(first++, v);
    }
}

void TablePanelTest::setVendorLength(int length) {
    module->vars()[QStringLiteral("vendorLength")] = length;
}

bool TablePanelTest::isChecked(const QString& name) const {
    auto* button = child<QAbstractButton>(panel, name);
    // child() already fails the test when the control is missing, and this then answers false.
    return button && button->isChecked();
}

namespace cases {

QString dumpOf(const QByteArray& reply, int count, Spacing spacing, const Marks& marks) {
    QString out;
    // Stops at count or at the end of the reply, whichever comes first.
    for (int i = 0; i < count && i < reply.size(); ++i) {
        const QString digits = QStringLiteral("%1")
                                   .arg(static_cast<std::uint8_t>(reply.at(i)), 2, 16, QChar('0'))
                                   .toUpper();
        switch (spacing) {
        case Spacing::After:
            out += digits + QLatin1Char(' ');
            break;
        case Spacing::Before:
            out += QLatin1Char(' ') + digits;
            break;
        case Spacing::None:
            out += digits;
            break;
        }
        // Marks are matched to the 1-based number of the byte just written, after its digits and
        // spacing, and several marks at one number follow in list order. Example: bytes 01 03,
        // count 2, After and mark (1, "|") give "01 |03 ".
        for (const auto& [after, mark] : marks) {
            if (after == i + 1) {
                out += mark;
            }
        }
    }
    return out;
}

QByteArray readAnswer(std::uint8_t address, const std::vector<std::uint16_t>& values) {
    QByteArray body;
    body.append(static_cast<char>(address));
    body.append(char(3));
    // The byte count is twice the register count: {0x1234} at address 1 gives 01 03 02 12 34, then
    // the CRC.
    body.append(static_cast<char>(values.size() * 2));
    for (std::uint16_t v : values) {
        body.append(static_cast<char>(v >> 8));
        body.append(static_cast<char>(v & 0xFF));
    }
    return frame(QString::fromLatin1(body.toHex()));
}

std::ostream& operator<<(std::ostream& out, const CommandCase& c) {
    // Names a case in gtest output by its panel, its button and its request, or "nothing" when no
    // request is sent.
    return out << c.panel << " " << c.button << " " << (c.sent ? c.sent : "nothing");
}

QString withGuard(QString text, const GuardPair& guard) {
    const auto hex = [](std::uint8_t b) {
        return QStringLiteral("%1").arg(b, 2, 16, QChar('0')).toUpper();
    };
    // Each guard byte becomes two uppercase hex digits, so a guard of 0x0A, 0xB3 turns "g1 g2"
    // into "0A B3".
    return text.replace(QStringLiteral("g1"), hex(guard.first))
        .replace(QStringLiteral("g2"), hex(guard.second));
}

} // namespace cases

void TablePanelTest::setAll(const cases::Regs& regs) {
    for (const auto& [reg, value] : regs) {
        module->setReg(reg, value);
    }
}

void TablePanelTest::type(const cases::Pairs& typed) {
    for (const auto& [box, value] : typed) {
        setText(panel, QLatin1String(box), QString::fromUtf8(value));
    }
}

void TablePanelTest::clickAll(const cases::Names& names) {
    for (const char* name : names) {
        click(panel, QLatin1String(name));
    }
}

void TablePanelTest::checkCommand(const cases::CommandCase& c, const QString& debugOption) {
    // Order matters here. The registers are set and shown by a read tick before debug mode, and
    // the echo box is emptied. Then the clicks, the typing, the vendor answer length and the
    // primed prompter answer must all be in place before the button is pressed.
    setAll(c.regs);
    tick();
    choose(debugOption);
    clearEcho();
    clickAll(c.clicks);
    type(c.typed);
    setVendorLength(c.replyLength);
    bench.prompter.clear();
    bench.prompter.answerNext(c.answer);
    const QList<QByteArray> frames = press(QLatin1String(c.button), 25000);

    // Only the first question asked is checked.
    if (c.question) {
        ASSERT_FALSE(bench.prompter.prompts().isEmpty());
        const Prompter::Prompt& asked = bench.prompter.prompts().front();
        EXPECT_EQ(asked.text, QString::fromUtf8(c.question));
        EXPECT_EQ(asked.title, QString::fromUtf8(c.questionTitle));
        EXPECT_EQ(asked.buttons, Prompter::Buttons::OkCancel);
        EXPECT_EQ(asked.icon, Prompter::Icon::Warning);
    }
    // With nothing sent, no frame may reach the module, and the echo box is compared with the echo
    // text alone, with no dump or afterDump.
    if (!c.sent) {
        EXPECT_TRUE(frames.isEmpty()) << frames.size() << " frames sent";
        EXPECT_EQ(text(QStringLiteral("Text4")), QString::fromUtf8(c.echo));
        return;
    }
    const QByteArray request = cases::frame(cases::withGuard(QLatin1String(c.sent), guard));
    ASSERT_EQ(frames, QList<QByteArray>{request});
    // The expected reply mirrors the module. A vendor command gets vendorAnswer of the case's
    // length; any other request gets its first six bytes closed with a fresh CRC.
    const QByteArray reply = static_cast<std::uint8_t>(request.at(1)) == 0xCE
                                 ? cases::vendorAnswer(request, c.replyLength)
                                 : cases::frame(QString::fromLatin1(request.left(6).toHex()));
    const QString dump = cases::dumpOf(reply, c.dumped, c.spacing, c.marks);
    const QString echo = cases::withGuard(QString::fromUtf8(c.echo), guard);
    // With replaces set, the box holds only the dump; otherwise the echo comes first. afterDump
    // always ends the expected text.
    EXPECT_EQ(text(QStringLiteral("Text4")).toStdString(),
              ((c.replaces ? dump : echo + dump) + QString::fromUtf8(c.afterDump)).toStdString());
    // Labfhzj is checked against the whole reply length only when a spaced dump is expected.
    if (c.dumped > 0 && c.spacing != cases::Spacing::None) {
        EXPECT_EQ(text(QStringLiteral("Labfhzj")), QString::number(reply.size()));
    }
}
