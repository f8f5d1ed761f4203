/*
 * Shows a read block's decoded fields through a FieldBoxes target, caching each range box's number
 * by name for the length of one call. A field with its own shown function gives its text directly,
 * and the others are scaled by their range boxes and formatted by displayText.
 */
#include "panels/framework/decoding/block_fields.h"

#include <utility>
#include <vector>

#include "panels/framework/decoding/register_decoding.h"
#include "panels/framework/window/panel_definition.h"

void showBlockFields(const ReadBlock& block, const QByteArray& data, bool stickyOnly,
                     FieldBoxes& boxes) {
    std::vector<std::pair<QString, double>> ranges;
    auto rangeIn = [&boxes, &ranges](const QString& name) {
        if (name.isEmpty()) {
            return 0.0;
        }
        for (const auto& [known, value] : ranges) {
            if (known == name) {
                return value;
            }
        }
        // An empty name counts as 0 without asking the boxes, and a new name is read once and
        // remembered.
        return ranges.emplace_back(name, boxes.numberIn(name)).second;
    };
    for (const Field& field : block.fields) {
        if (stickyOnly && !field.sticky) {
            continue;
        }
        const auto value = decodeRegister(data, field.reg, field.form);
        if (!value) {
            continue;
        }
        if (field.shown) {
            const auto text = field.shown(*value);
            if (!text) {
                continue;
            }
            boxes.show(field, *text);
        } else {
            const double scaled =
                field.scale.apply(static_cast<double>(value->magnitude), rangeIn(field.range),
                                  rangeIn(field.secondRange));
            boxes.show(field, displayText(*value, scaled, field.display, field.decimals));
        }
        // Drops the cached number of the box this field just wrote, so a later field that uses it
        // as a range reads the new value.
        std::erase_if(ranges, [&field](const auto& range) { return range.first == field.box; });
    }
}
