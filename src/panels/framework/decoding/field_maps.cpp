/*
 * Builds the decode-time closures that turn a RegisterValue into a field's text, along with the
 * helpers they use. Each Shown returned here takes its tables by move and holds the PanelWindow as
 * a raw pointer. It reads the window's combo text, check box or number box at each call rather
 * than when built, so the panel must outlive the closure. A nullopt result means the field gets no
 * new text. The range-class functions form a chain: rangeClass picks the case, rangeDivisor
 * derives the divisor from it, and rangeScaled and rangeClassScale apply that divisor.
 */
#include "panels/framework/decoding/field_maps.h"

#include <QAbstractButton>

#include "panels/framework/window/panel_window.h"

namespace fieldmap {

namespace {

// Smallest range with no divisor: rangeClass puts 2 to 6553 in Scaled and this value and above in
// TooLarge.
constexpr int kFirstTooLarge = 6554;

} // namespace

Shown codeText(QList<std::pair<qint64, QString>> texts, QString otherwise, qint64 mask) {
    return [texts = std::move(texts), otherwise = std::move(otherwise),
            mask](const RegisterValue& value) -> std::optional<QString> {
        // The mask is applied before the lookup, so with mask 0xFF a magnitude of 0x1203 looks up
        // 3 whatever the high bits hold. The list is scanned in order, so with duplicate codes the
        // first text wins.
        const qint64 code = value.magnitude & mask;
        for (const auto& [known, text] : texts) {
            if (known == code) {
                return text;
            }
        }
        return otherwise;
    };
}

namespace {

// Takes the text before the first '=' (or the whole entry when there is none) and trims it.
// "2=10Hz" and " 2 " give 2. "1ksps" gives nullopt because toInt fails on trailing letters, and
// "-1=x" gives nullopt because negative codes are refused.
std::optional<int> codeOf(const QString& entry) {
    const qsizetype equals = entry.indexOf(u'=');
    bool ok = false;
    const int code = (equals < 0 ? entry : entry.left(equals)).trimmed().toInt(&ok);
    return ok && code >= 0 ? std::optional<int>(code) : std::nullopt;
}

} // namespace

Shown codeEntry(QStringList entries) {
    return [entries = std::move(entries)](const RegisterValue& value) -> std::optional<QString> {
        for (const QString& entry : entries) {
            // An entry without a code yields nullopt, which never equals a magnitude, so such
            // entries are skipped. The first entry whose code matches is returned whole.
            if (codeOf(entry) == value.magnitude) {
                return entry;
            }
        }
        return std::nullopt;
    };
}

// A shown text counts only if one of `entries` carries the same code. With entries {"1=a", "2=b"},
// shown "2" gives 2 while shown "3" gives nullopt.
std::optional<int> entryCode(const QString& shown, const QStringList& entries) {
    const auto code = codeOf(shown);
    if (!code) {
        return std::nullopt;
    }
    for (const QString& entry : entries) {
        if (codeOf(entry) == code) {
            return code;
        }
    }
    return std::nullopt;
}

Shown comboScale(const PanelWindow* panel, QString combo, QList<ScaleChoice> choices,
                 DisplayForm display, int decimals) {
    return [panel, combo = std::move(combo), choices = std::move(choices), display,
            decimals](const RegisterValue& value) -> std::optional<QString> {
        // The combo is read at each decode, so a new selection rescales the next value. The match
        // is on exact text, and the first matching choice wins.
        const QString shown = panel->textOf(combo);
        for (const ScaleChoice& choice : choices) {
            if (choice.entry == shown) {
                return displayText(value, choice.scale.apply(static_cast<double>(value.magnitude)),
                                   display, decimals);
            }
        }
        return std::nullopt;
    };
}

Shown rangeFrom(const PanelWindow* panel, std::function<QString()> rangeBox, Scale scale,
                DisplayForm display, int decimals) {
    return [panel, rangeBox = std::move(rangeBox), scale, display,
            decimals](const RegisterValue& value) -> std::optional<QString> {
        // rangeBox() is called at each decode, so a selector such as groupBy can switch boxes
        // between values. The chosen box's number becomes the scale's first operand.
        const double range = panel->numberIn(rangeBox());
        return displayText(value, scale.apply(static_cast<double>(value.magnitude), range), display,
                           decimals);
    };
}

std::function<QString()> groupBy(const PanelWindow* panel, QString checkBox, QString whenUnticked,
                                 QString whenTicked) {
    return [panel, checkBox = std::move(checkBox), whenUnticked = std::move(whenUnticked),
            whenTicked = std::move(whenTicked)] {
        // A null control counts as unticked.
        auto* box = panel->control<QAbstractButton>(checkBox);
        return box && box->isChecked() ? whenTicked : whenUnticked;
    };
}

RangeClass rangeClass(int range) {
    // Worked cases: 0 or -3 give Off, 1 gives Coefficient, 2 to 6553 give Scaled, and 6554 gives
    // TooLarge.
    if (range <= 0) {
        return RangeClass::Off;
    }
    if (range == 1) {
        return RangeClass::Coefficient;
    }
    return range < kFirstTooLarge ? RangeClass::Scaled : RangeClass::TooLarge;
}

std::optional<double> rangeDivisor(int range, double baseCounts) {
    switch (rangeClass(range)) {
    case RangeClass::Off:
    case RangeClass::TooLarge:
        return std::nullopt;
    case RangeClass::Coefficient:
        return baseCounts;
    case RangeClass::Scaled:
        break;
    }
    double divisor = baseCounts;
    // Each threshold the range passes divides the divisor by ten. With baseCounts 10000: range 5
    // keeps 10000, range 50 gives 1000, range 100 gives 100 and range 1000 gives 10.
    for (int top = 6; top < range; top = top * 10 + 5) { // 6, 65, 655, 6553
        divisor /= 10;
    }
    return divisor;
}

std::optional<double> rangeScaled(double magnitude, int range, double coefficient,
                                  double baseCounts) {
    const auto divisor = rangeDivisor(range, baseCounts);
    if (!divisor) {
        return std::nullopt;
    }
    // Only the Coefficient class multiplies by the coefficient. Magnitude 5000 with base 10000 and
    // coefficient 2 gives 1.0, while range 100 gives 5000 / 100 = 50.
    const double value = magnitude / *divisor;
    return rangeClass(range) == RangeClass::Coefficient ? value * coefficient : value;
}

Shown rangeClassScale(std::function<int()> range, const PanelWindow* panel, QString coefficientBox,
                      double baseCounts, DisplayForm display, int decimals) {
    return [range = std::move(range), panel, coefficientBox = std::move(coefficientBox), baseCounts,
            display, decimals](const RegisterValue& value) -> std::optional<QString> {
        // Both the range and the coefficient box are read afresh for each value. A class with no
        // divisor makes the closure return nullopt.
        const auto scaled = rangeScaled(static_cast<double>(value.magnitude), range(),
                                        panel->numberIn(coefficientBox), baseCounts);
        if (!scaled) {
            return std::nullopt;
        }
        return displayText(value, *scaled, display, decimals);
    };
}

} // namespace fieldmap
