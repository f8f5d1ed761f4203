#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "support/panel_bench.h"
#include "workbench/prompter.h"

// Table tests of whole panels: a catalog panel opened on a module that answers every request
// with bytes the table can reckon on its own, and the cases that describe what one click sends,
// shows and asks. The frames and the replies are computed here, apart from the program's own
// frame code, so that a table written from the panel's description checks the wire for itself.
namespace table {

// Modbus CRC-16, reckoned bit by bit.
std::uint16_t crc16(const QByteArray& bytes);
// Bytes from a hex text: "01 06 00 D0 00 01" with the CRC (low byte first) appended; a "CRC"
// token stands where the CRC of the bytes before it goes instead (the nine-byte vendor frame);
// "G1" and "G2" are the calibration guard bytes. Several frames are separated by "|".
QList<QByteArray> frames(const char* hex);
QString guarded(const char* text); // "G1"/"G2" replaced by the guard bytes' hex digits

// The module's answer to a request: writes are acknowledged as Modbus does, vendor frames get
// `vendorLength` bytes (address, 0xCE, then each byte its own position).
QByteArray replyTo(const QByteArray& request, int vendorLength);

enum class Dump { None, After, Before, Run };
// The first `count` bytes of `reply` as two-digit hex: "XX " each, " XX" each, or run together.
QString dump(const QByteArray& reply, Dump form, int count);

// A bench with one module at address 1 (ranges 250 and 10 unless told) whose registers 0x0000
// to 0x01FF and 0x2000 to 0x2017 read as set and answer vendor frames with `vendorLength` bytes.
class TableBench : public PanelBench {
public:
    explicit TableBench(std::int16_t voltageRange = 250, std::int16_t currentRange = 10);
    // Opens a catalog panel as dispatch does and lets its first tick run.
    QWidget* open(const QString& name);
    void close();
    void setReg(std::uint16_t reg, std::uint16_t value);
    // Frames heard since the last clearFrames(), reads of the poll left out.
    QList<QByteArray> writesHeard() const;

    sim::Module* module = nullptr;
    int vendorLength = 8;
    int silentFunction = -1; // requests of this function code get no reply
    QWidget* panel = nullptr;
};

// One prompt the panel must show.
struct Expected {
    const char* text; // nullptr: any text
    const char* title;
    Prompter::Icon icon;
    Prompter::Buttons buttons;
};
// Checks the prompts shown against `expected` (same count, same order).
void expectPrompts(const QList<Prompter::Prompt>& shown, const std::vector<Expected>& expected);

using Pairs = std::vector<std::pair<const char*, const char*>>;

// One click of a command: the mode and the controls set before it, what goes on the wire, what
// the echo box, the byte count and the prompts show afterwards.
struct CommandCase {
    const char* panel;
    const char* control;
    const char* mode = "Option1"; // "" stays in read mode
    std::vector<const char*> before = {};
    Pairs typed = {};
    const char* frame = "";          // hex without the CRC (see frames()); "" when nothing is sent
    int vendorLength = 8;            // bytes a calibration command is answered with
    const char* echo = nullptr;      // Text4 before the dump; nullptr: only the dump's end checked
    Dump form = Dump::None;          // how the reply is dumped after the echo
    int shown = 0;                   // bytes dumped (per frame)
    const char* byteCount = nullptr; // Labfhzj afterwards
    std::vector<Expected> prompts = {};
    Prompter::Answer answer = Prompter::Answer::Ok;            // the answer to a question
    bool silent = false;                                       // the module does not answer
    int lateMs = 0;                                            // the module answers this late
    Pairs shows = {};                                          // boxes and labels afterwards
    std::vector<const char*> clear = {"Command2", "Command6"}; // empty Text4 and Labfhzj
    const char* note = "";
    int runMs = 30000;                                                   // time the command gets
    std::vector<std::pair<std::uint16_t, std::uint16_t>> registers = {}; // set in the module
};
std::ostream& operator<<(std::ostream& os, const CommandCase& c);
void runCommandCase(const CommandCase& c);

// Which controls a sequence of clicks leaves enabled, disabled, selected and cleared.
struct StateCase {
    const char* panel;
    std::vector<const char*> steps;
    std::vector<const char*> on = {};
    std::vector<const char*> off = {};
    std::vector<const char*> selected = {};
    std::vector<const char*> cleared = {};
    Pairs shows = {};
    std::int16_t voltageRange = 250;
    std::int16_t currentRange = 10;
};
std::ostream& operator<<(std::ostream& os, const StateCase& c);
void runStateCase(const StateCase& c);

// How register values set in the module are shown after a poll.
struct ShowCase {
    const char* panel;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> registers;
    Pairs shows;
    Pairs typed = {};
    std::vector<const char*> before = {};
    std::int16_t voltageRange = 250;
    std::int16_t currentRange = 10;
    const char* model = nullptr;
    std::vector<const char*> hidden = {};
    bool silent = false; // the module stops answering once the panel is open
    std::vector<const char*> red = {};
};
std::ostream& operator<<(std::ostream& os, const ShowCase& c);
void runShowCase(const ShowCase& c);

} // namespace table
