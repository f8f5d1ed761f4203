/*
 * Checks and encodes the 60° phase calibration. A power-factor box is matched only by its leading
 * characters, so "0.512" and "+0.47" pass and "0.45" does not. The trim byte comes from phaseCode
 * under kRule.
 */
#include "panels/power/sixty_degree_phase.h"

#include "panels/power/channel_phase.h"
#include "workbench/prompter.h"

namespace sixty_degree {

bool acceptsReading(const QString& powerFactorText) {
    return powerFactorText.startsWith(QStringLiteral("0.5")) ||
           powerFactorText.startsWith(QStringLiteral("+0.5")) ||
           powerFactorText.startsWith(QStringLiteral("+0.4"));
}

bool confirmReading(const QString& powerFactorText) {
    if (acceptsReading(powerFactorText)) {
        return true;
    }
    Prompter::instance().inform(kNotAtSixty, channel_phase::kErrorTitle);
    return false;
}

std::optional<std::uint8_t> code(double powerFactor) {
    const auto value = phaseCode(powerFactor, kRule);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(*value);
}

} // namespace sixty_degree
