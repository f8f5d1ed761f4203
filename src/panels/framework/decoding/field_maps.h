#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

#include "panels/framework/window/panel_definition.h"

class PanelWindow;

// Fields whose text is more than a value times a fixed scale: a code shown as a word, a scale
// chosen in a combo box, a range box chosen by a selector, and the range classes of the DC
// acquisition modules. Each builds a Field::shown.
namespace fieldmap {

using Shown = std::function<std::optional<QString>(const RegisterValue&)>;

// The word for a code: the value (masked, e.g. to its low byte) looked up in `texts`; any
// other value shows `otherwise`.
Shown codeText(QList<std::pair<qint64, QString>> texts, QString otherwise,
               qint64 mask = 0xFFFFFFFF);

// Settings kept as codes and offered as "code=meaning" entries ("2=10Hz 高通(默认)"): the entry
// of the code read, or nothing (the combo kept as it is) for a code without an entry.
Shown codeEntry(QStringList entries);
// The code of the entry a combo shows: an entry, or a text that is a code alone or starts with
// "code="; nullopt for any other text (a caption such as "1ksps" is not code 1).
std::optional<int> entryCode(const QString& shown, const QStringList& entries);

// A scale chosen by the entry a combo box shows: applied only while the combo shows exactly
// one of the entries; any other text leaves the box as it is.
struct ScaleChoice {
    QString entry;
    Scale scale;
};
Shown comboScale(const PanelWindow* panel, QString combo, QList<ScaleChoice> choices,
                 DisplayForm display = DisplayForm::Plain, int decimals = 4);

// A range-scaled value whose range box a selector chooses at decode time.
Shown rangeFrom(const PanelWindow* panel, std::function<QString()> rangeBox, Scale scale,
                DisplayForm display = DisplayForm::Plain, int decimals = 4);
// The range box of a channel from a check box: `whenTicked` / `whenUnticked` give the box for
// the channel's group.
std::function<QString()> groupBy(const PanelWindow* panel, QString checkBox, QString whenUnticked,
                                 QString whenTicked);

// The range classes of the DC acquisition modules: the range value R of a channel's group
// chooses the divisor, ten times smaller for each tenfold class. `baseCounts` is the divisor
// of the finest class (10000 or 100000).
enum class RangeClass {
    Off,         // R <= 0: nothing is shown
    Coefficient, // R == 1: base divisor, times the group's coefficient box
    Scaled,      // 2 .. 6553
    TooLarge,    // 6554 and more: no divisor
};
RangeClass rangeClass(int range);
// The divisor of a class that has one (Coefficient and Scaled).
std::optional<double> rangeDivisor(int range, double baseCounts);
// The value of a channel: nullopt where its class shows nothing.
std::optional<double> rangeScaled(double magnitude, int range, double coefficient,
                                  double baseCounts);
// A Field::shown that scales by a range read afresh at each value (the process-wide range of
// the channel's group) and, at R == 1, by the coefficient box.
Shown rangeClassScale(std::function<int()> range, const PanelWindow* panel, QString coefficientBox,
                      double baseCounts, DisplayForm display = DisplayForm::Fixed,
                      int decimals = 4);

} // namespace fieldmap
