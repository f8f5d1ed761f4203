#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class PanelWindow;

// One quantity of a command frame and where it comes from: a fixed value, a firmware guard
// byte, or a value typed in a box. Typed values are read strictly (the whole text must be a
// whole number within the field's bounds); anything else is refused with a message that names
// the value, and nothing is sent.
struct CommandValue {
    enum class Source { Fixed, Box, GuardFirst, GuardSecond, Pattern };
    Source source = Source::Fixed;
    std::uint16_t value = 0; // Fixed: the value; Pattern: which byte of the guard pattern
    QString box = {};
    QString what = {}; // how the refusal names the value, e.g. "通道号"
    qint64 min = 0;
    qint64 max = 0xFFFF;
    // A typed number that stands for another register value (the pulse value 62580 for 0xFF00).
    std::optional<qint64> aliasTyped = {};
    std::uint16_t aliasValue = 0;
    // The panel's own refusal (text and title) in place of the one naming the bounds, asked as
    // such panels ask it: warning icon, OK and Cancel.
    QString refusal = {};
    QString refusalTitle = {};

    static CommandValue fixed(std::uint16_t v) { return {Source::Fixed, v, {}, {}, v, v}; }
    // A byte typed in `box`; [min, max] may narrow 0..255.
    static CommandValue byte(const QString& box, const QString& what, qint64 min = 0,
                             qint64 max = 0xFF) {
        return {Source::Box, 0, box, what, min, max};
    }
    // A 16-bit word typed in `box`.
    static CommandValue word(const QString& box, const QString& what, qint64 min = 0,
                             qint64 max = 0xFFFF) {
        return {Source::Box, 0, box, what, min, max};
    }
    static CommandValue channel(const QString& box, qint64 min, qint64 max);
    static CommandValue guardFirst() { return {Source::GuardFirst, 0, {}, {}, 0, 0xFF}; }
    static CommandValue guardSecond() { return {Source::GuardSecond, 0, {}, {}, 0, 0xFF}; }
    static CommandValue patternByte(int index) {
        return {Source::Pattern, static_cast<std::uint16_t>(index), {}, {}, 0, 0xFF};
    }
    CommandValue withAlias(qint64 typed, std::uint16_t meaning) const {
        CommandValue v = *this;
        v.aliasTyped = typed;
        v.aliasValue = meaning;
        return v;
    }
    CommandValue withRefusal(const QString& text, const QString& title) const {
        CommandValue v = *this;
        v.refusal = text;
        v.refusalTitle = title;
        return v;
    }
};

// The value `v` stands for on `panel`, or nothing after telling the user why it cannot be sent.
std::optional<std::uint16_t> resolveValue(const PanelWindow& panel, const CommandValue& v);
