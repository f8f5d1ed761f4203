#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

#include "panels/framework/commands/calibration_guard.h"
#include "panels/framework/window/panel_window.h"
#include "sim/profile.h"
#include "support/panel_bench.h"
#include "support/qt_print.h"
#include "workbench/prompter.h"

// Table tests written from the module descriptions alone: frames closed with a CRC reckoned
// here (not by the program), dumps rendered here, and a module whose registers the table lays
// out, answering vendor commands with as many bytes as the table says.
namespace cases {

// A module's complete reply to a read of `values`: address, 3, byte count, the registers, CRC.
QByteArray readAnswer(std::uint8_t address, const std::vector<std::uint16_t>& values);

// Modbus CRC-16 of `bytes`, reckoned bit by bit.
std::uint16_t crc16(const QByteArray& bytes);
// The bytes of a hex text ("01 03 00 00") followed by their CRC, low byte first.
QByteArray frame(const QString& hex);
// The bytes of a hex text, without a CRC.
QByteArray bytes(const QString& hex);
// What a module answers a vendor command with when it answers `length` bytes: the request's
// first four bytes, then filler, closed with a CRC when there is room for one.
QByteArray vendorAnswer(const QByteArray& request, int length);

// A module kind laid out as a table says: its model code, the ranges its identification holds
// and the register blocks it answers for. Vendor commands get `vendorLength()` bytes.
sim::Profile profile(const QString& modelCode, const std::vector<sim::RegisterBlock>& blocks,
                     std::int16_t voltageRange, std::int16_t currentRange);

using Pairs = std::vector<std::pair<const char*, const char*>>;
using Regs = std::vector<std::pair<std::uint16_t, std::uint16_t>>;
using Names = std::vector<const char*>;

// A text inserted into a dump after the byte with the given 1-based number.
using Marks = std::vector<std::pair<int, QString>>;
enum class Spacing { After, Before, None };
// The first `count` bytes of `reply` as a command's dump shows them.
QString dumpOf(const QByteArray& reply, int count, Spacing spacing, const Marks& marks = {});
// A hex or echo text with the guard pair written in: "g1" and "g2" stand for its two bytes.
QString withGuard(QString text, const GuardPair& guard);

// One command of a panel in debug mode: what is shown and clicked first, the question, the
// request bytes, the echo and the dump the echo box ends with.
struct CommandCase {
    const char* panel;
    Regs regs;    // shown by a tick in read mode first
    Names clicks; // in debug mode, before the command
    Pairs typed;  // in debug mode, before the command
    const char* button;
    const char* question; // OK / Cancel question asked first, nullptr: none
    const char* sent;     // request bytes without the CRC ("g1 g2": the guard pair), nullptr: none
    int replyLength;      // of the module's answer to a vendor command (0: silence)
    const char* echo;     // the request echo, or the text the echo box keeps
    int dumped;           // bytes dumped (0: none)
    Spacing spacing;
    Marks marks;
    bool replaces; // the dump replaces the echo box
    Prompter::Answer answer = Prompter::Answer::Ok;
    const char* questionTitle = "产品校准";
    const char* afterDump = ""; // what follows the dump (or the echo, with no reply)
};
std::ostream& operator<<(std::ostream& out, const CommandCase& c);

} // namespace cases

// A panel of the catalog, opened by its name on a table module (at address 1 unless told).
class TablePanelTest : public ::testing::Test {
protected:
    void TearDown() override;

    void openPanel(const QString& name, const QString& modelCode,
                   const std::vector<sim::RegisterBlock>& blocks, std::int16_t voltageRange = 250,
                   std::int16_t currentRange = 5, std::uint8_t address = 1);
    // The two halves of openPanel, for a test that sets registers the opening reads.
    void addTableModule(const QString& modelCode, const std::vector<sim::RegisterBlock>& blocks,
                        std::int16_t voltageRange, std::int16_t currentRange, std::uint8_t at);
    void openCatalogPanel(const QString& name);
    PanelWindow* window() const;
    // Runs the panel's next whole tick and returns the frames the module heard in it.
    QList<QByteArray> tick();
    // Selects an option as a user clicks it and lets a tick in flight end.
    void choose(const QString& option);
    // Empties the echo box and the byte count with the panel's own buttons.
    void clearEcho();
    // Clicks a command and lets its exchange end; returns the frames the module heard.
    QList<QByteArray> press(const QString& button, qint64 ms = 3000);

    void setRegs(std::uint16_t first, std::initializer_list<std::uint16_t> values);
    void setAll(const cases::Regs& regs);
    void type(const cases::Pairs& typed);
    void clickAll(const cases::Names& names);
    // Runs a command case on the open panel: its registers shown by a read tick, then debug
    // mode (`debugOption`), the clicks and typing, the command; checks question, frame, echo.
    void checkCommand(const cases::CommandCase& c,
                      const QString& debugOption = QStringLiteral("Option1"));
    // How many bytes the module answers a vendor command with (0: silence).
    void setVendorLength(int length);
    QString text(const QString& name) const { return textOf(panel, name); }
    bool isChecked(const QString& name) const;
    QStringList prompts() const { return bench.prompter.texts(); }

    PanelBench bench;
    std::uint8_t address = 1;
    sim::Module* module = nullptr;
    QPointer<QWidget> panel;
    const GuardPair guard = calibrationGuard();
};
