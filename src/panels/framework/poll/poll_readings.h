#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// What one poll tick of a panel showed, apart from the window: the recorder, the trend plot, the
// test report and the command-line reader all take their values from here, never from a
// decoding of their own.
struct FieldReading {
    QString caption; // as the window labels the box, without the trailing colon: "1路"
    QString unit;    // "V", "A", "Hz"; empty where the window names none
    // Declared without a unit on purpose: a power factor, a count, a channel in its module's
    // input unit.
    bool unitless = false;
    QString control;       // the box: "Text3(1)"
    QString text;          // exactly as the box shows it, marks such as "超标" included
    bool accepted = false; // the block that fills the box was accepted on this tick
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
    QString model;
    QString panelTitle;
    std::vector<FieldReading> fields; // in the order of the window

    bool allAccepted() const;
    const FieldReading* field(const QString& control) const;
};
