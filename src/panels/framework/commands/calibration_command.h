#pragma once

#include <QString>
#include <cstdint>

#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_texts.h"

// One byte of a calibration frame and where it comes from.
struct CalByte {
    enum class Source {
        Fixed,
        GuardFirst,
        GuardSecond,
        Box,     // a typed byte value, 0..255
        Channel, // a typed channel number, 1..CalCommand::channels
    };
    Source source = Source::Fixed;
    std::uint8_t value = 0;
    QString box;
    QString what; // how the refusal message names the value

    static CalByte fixed(std::uint8_t v) { return {Source::Fixed, v, {}, {}}; }
    static CalByte guardFirst() { return {Source::GuardFirst, 0, {}, {}}; }
    static CalByte guardSecond() { return {Source::GuardSecond, 0, {}, {}}; }
    static CalByte fromBox(const QString& box, const QString& what) {
        return {Source::Box, 0, box, what};
    }
    static CalByte channel(const QString& box) { return {Source::Channel, 0, box, {}}; }
};

// What the request echo starts with: nothing (the echo is the fixed text alone, none when that
// is empty), the module address or the sub-function byte, written as a sign column (" 1", " 26").
enum class EchoLead { None, Address, SubFunction };

// One button of the vendor calibration family: the frame
// [address, 0xCE, sub-function, command, first, second, CRC], the question asked first, the
// wait, the request echo and how the reply is dumped. Presets in calibration_catalog.h.
struct CalCommand {
    QString button;  // objectName, e.g. "comi"
    QString caption; // e.g. "零点调试1"
    std::uint8_t sub = 0x0A;
    CalByte command;
    CalByte first = CalByte::guardFirst();
    CalByte second = CalByte::guardSecond();
    int awaited = 8;
    int timeoutMs = 500;
    QString confirm; // OK / Cancel question; empty: none
    QString confirmTitle = panel_text::kCalibrationTitle;
    EchoLead lead = EchoLead::None;
    QString echoText;    // after the lead
    QString echoFromBox; // a box whose text ends the echo (the single-channel command)
    DumpStyle dump;
    int channels = 24; // highest channel a Channel byte accepts
};
