#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "link/reply_check.h"
#include "panels/framework/decoding/quantity.h"
#include "panels/framework/decoding/register_decoding.h"
#include "panels/framework/window/panel_texts.h"

// The data a panel is declared with: its poll blocks with their fields, its modes and which of
// the shared features it carries. See panel_window.h for how a panel uses it.

// One quantity of a poll block: where it sits, how it is decoded, scaled and shown.
struct Field {
    int reg = 1; // register number within the block, from 1
    RegisterForm form = RegisterForm::MagnitudeOnly;
    Scale scale = Scale::unscaled();
    // Boxes whose numeric values are the scale's range (or U-range) and I-range, read afresh
    // for every value.
    QString range;
    QString secondRange;
    DisplayForm display = DisplayForm::Plain;
    int decimals = 4;
    QString box; // target control, e.g. "Text3(5)"
    // Decoded from the block's last cells even when the exchange failed its length test (the
    // cells are refreshed whenever at least the awaited bytes arrived in a frame with a good CRC,
    // address and function).
    bool sticky = false;
    // Replaces scale and display where the text is not a plain scaled number (a code shown as a
    // word, a scale or range a control chooses; see field_maps.h): the text for a decoded value,
    // or nullopt to leave the box as it is.
    std::function<std::optional<QString>(const RegisterValue&)> shown;
    // What the value measures, and so its unit (a value scaled by one range box is in the unit
    // written beside that box).
    Quantity quantity = Quantity::FromRange;
};

// A box the particular of a block fills, and what it shows: a quantity with its unit, or a state
// (Quantity::State). The caption stands where the window puts none beside the box (a label that
// says it all, "AD状态：正常").
struct ShownBox {
    QString box;
    Quantity quantity = Quantity::FromRange;
    QString caption = {};
};

// What a failed read leaves in the boxes of its fields.
enum class FailMark {
    Keep,  // their last texts
    RedX,  // "X" in red
    Blank, // a blank
};

// What a failed block does to the rest of its tick.
enum class OnFail { EndTick, Continue };

struct BlockReply;

// One read exchange of a poll tick.
struct ReadBlock {
    std::uint16_t start = 0;
    std::uint16_t count = 1;
    int timeoutMs = 1000;
    LengthTest test = LengthTest::Exactly;
    int awaited = 0; // 0: the complete reply, 5 + 2 * count
    int pauseBeforeMs = 0;
    bool clearEchoBefore = false;
    OnFail onFail = OnFail::EndTick;
    bool silent = false; // a failure shows nothing and counts nothing
    QString failText = panel_text::kPollError;
    bool appendFailText = false;
    QString successCounter = QStringLiteral("LabTX"); // empty: none
    QString failCounter = QStringLiteral("LabErr");
    bool blackOnSuccess = true; // written boxes back to black
    std::vector<Field> fields;
    // The particular: runs after the fields of an accepted reply are shown.
    std::function<void(const BlockReply&)> onAccepted;
    // Runs after every exchange of the block, accepted or not.
    std::function<void(const BlockReply&)> onReply;
    // A block runs only while this says so (a selector, an option); unset: always.
    std::function<bool()> when;
    // While this says no, an accepted reply redraws only the sticky fields (a display the panel
    // holds still); unset: always.
    std::function<bool()> decodeWhen;
    // A start register that follows a selector; unset: `start`.
    std::function<std::uint16_t()> startFrom;
    bool serveHeldAfter = false; // filed requests are served right after this block too
    FailMark failMark = FailMark::Keep;
    // A label that shows "通讯正常!" in black after an accepted reply and "通讯错误!" in red after
    // a failed one; empty: none.
    QString statusLabel;
    // A reply of at least this many bytes passes although `awaited` are awaited (a module
    // that answers fewer registers than asked); 0: the awaited count.
    int acceptFrom = 0;
    // Boxes the particular (onAccepted) fills: readings of the block like the fields' boxes.
    std::vector<ShownBox> shows;
    // Boxes besides the fields' range boxes that the block's decoding reads (a coefficient, a
    // resolution a combo box holds): readings of the kind input, as they stood at the tick.
    QStringList inputs;

    int awaitedBytes() const { return awaited > 0 ? awaited : 5 + 2 * count; }
    int passingBytes() const { return acceptFrom > 0 ? acceptFrom : awaitedBytes(); }
};

// What a block's exchange brought.
struct BlockReply {
    const ReadBlock& block;
    int index;        // of the block in the tick, from 0
    QByteArray reply; // every byte received
    bool accepted;    // passed its length test and the reply checks
    QByteArray data;  // the block's data bytes as last refreshed (may be older than reply)
};

// One option button of the mode pair (or a third or fourth mode).
struct PanelMode {
    // The options of the pair built from a panel's mode word.
    static inline const QString kReadOption = QStringLiteral("Option2");
    static inline const QString kDebugOption = QStringLiteral("Option1");

    QString option;       // "Option2"
    QString caption;      // "开始读数,停止调试"
    bool reading = false; // poll and clock run
    QStringList enables;  // controls enabled in this mode; those of other modes are disabled
};

enum class CounterLayout {
    A,        // LabTX counts accepted blocks
    B,        // Label16 counts ticks
    SentOnly, // LabTX without an error counter
    None,
};

enum class PortToggleStyle {
    Plain,       // closes and opens the line
    GateReading, // also enables the read option exactly while the line is open
    // Enters debug mode (Option1) before closing or read mode (Option2) before opening, then
    // waits 50 ms.
    SwitchModeFirst,
};

struct PanelDefinition {
    QString name;  // "Ac24Panel"
    QString title; // window caption
    int pollIntervalMs = 200;
    bool clock = true;
    CounterLayout counters = CounterLayout::A;
    bool secondCounter = false;   // Labtx1, counted by blocks that name it
    bool resetErrorsOnly = false; // Command9 resets LabErr alone
    int tickCount = 1;            // layout B: Label16 grows by this per tick
    bool echoBox = true;
    // The debug box's "清空显示" button; panels whose Command2 is a command of their own name it
    // otherwise.
    QString clearEchoButton = QStringLiteral("Command2");
    bool clearEchoEachTick = false;
    bool commandBox = false; // checkoutsendtxt with its label, in the debug box
    QString commandBoxText = QStringLiteral("1"); // the text checkoutsendtxt opens with
    // Word that ends the two option captions ("调试", "设置"); empty: no mode pair unless
    // `modes` is given.
    QString modeWord = panel_text::kDebugWord;
    QStringList debugControls;    // enabled in debug mode, disabled in read mode and at opening
    QStringList neverEnabled;     // disabled at opening and by every mode
    std::vector<PanelMode> modes; // replaces the pair built from modeWord and debugControls
    QString portToggle;           // objectName of the "关闭串口" button; empty: none
    PortToggleStyle portToggleStyle = PortToggleStyle::Plain;
    // With GateReading: further controls enabled exactly while the line is open.
    QStringList portGated;
    // The toggle stays usable in read mode (with SwitchModeFirst, closing enters debug mode
    // first, so the line never closes under a running poll).
    bool portToggleInReadMode = false;
    // Entering read mode opens the line again when it was closed.
    bool readModeReopensPort = false;
    // Range boxes filled from VoltageRange / CurrentRange at opening; empty: none.
    QString voltageRangeBox;
    QString currentRangeBox;
    std::vector<ReadBlock> blocks;
    // Boxes the panel fills outside its blocks and keeps (a setting read at opening or on
    // request, and its status): readings of every tick as they stand.
    std::vector<ShownBox> shows;
};
