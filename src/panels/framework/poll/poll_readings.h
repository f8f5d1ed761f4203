#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// What one poll tick of a panel showed, apart from the window: the recorder, the trend plot, the
// test report and the command-line reader all take their values from here, never from a
// decoding of their own.

// What a reading is: a value the module measured, a state it reports (a communication or AD
// state, a code shown as a word, a setting read back), or a box the panel's decoding read (a
// range, a coefficient) as it stood when the values were scaled.
enum class ReadingKind { Measurement, Status, Input };

// "measurement", "status", "input".
QString kindName(ReadingKind kind);

struct FieldReading {
    QString caption; // as the window labels the box, without the trailing colon: "1路"
    QString unit;    // "V", "A", "Hz"; empty where the window names none
    // Declared without a unit on purpose: a power factor, a count, a channel in its module's
    // input unit.
    bool unitless = false;
    ReadingKind kind = ReadingKind::Measurement;
    QString control; // the box: "Text3(1)"
    // As the box shows it, marks such as "超标" included; control characters a module sent are
    // written out ("\x07"), never passed on.
    QString text;
    // The block that fills the box was accepted on this tick; an input is always in force.
    bool accepted = false;
    // Set where the automatic check judged the box on this tick.
    std::optional<bool> passed;

    // The number the shown text starts with, as written there ("+0.5000" of "+0.5000超标");
    // "" for texts such as "断线".
    QString numberText() const;
    // Its value; nullopt where the text starts with no number.
    std::optional<double> value() const;
    // "1路 (V)", or the caption alone where there is no unit.
    QString heading() const;
};

struct PollReadings {
    QDateTime time;
    std::uint8_t address = 0;
    QString model;                    // the module's code, control characters written out
    QString panelName;                // "Ac16Panel"
    QString panelTitle;               // the window's caption
    std::vector<FieldReading> fields; // in the order of the window

    bool allAccepted() const;
    const FieldReading* field(const QString& control) const;
    std::vector<const FieldReading*> ofKind(ReadingKind kind) const;
};
