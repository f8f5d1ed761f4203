/*
 * Builds the SQL condition for a RunFilter. Each set field adds a placeholder condition and its
 * value, in the same order.
 */
#include "records/run_filter.h"

#include <QStringList>

namespace records {

namespace {

// A LIKE pattern that takes the text literally, then anything after it.
QString prefixPattern(const QString& text) {
    // The backslash is escaped first, or the escapes added for % and _ would be doubled. Example:
    // A_1% gives A\_1\%%.
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'%', QStringLiteral("\\%"));
    escaped.replace(u'_', QStringLiteral("\\_"));
    return escaped + u'%';
}

} // namespace

// Example: model X and verdict Pass give " WHERE model = ? AND verdict = ?" and append X and pass
// to values.
QString RunFilter::whereClause(QVariantList* values) const {
    QStringList conditions;
    auto add = [&](const char* condition, const QVariant& value) {
        conditions << QLatin1String(condition);
        values->append(value);
    };
    if (!model.isEmpty()) {
        add("model = ?", model);
    }
    if (!serial.isEmpty()) {
        add("serial LIKE ? ESCAPE '\\'", prefixPattern(serial));
    }
    if (address) {
        add("address = ?", *address);
    }
    if (!bench.isEmpty()) {
        add("bench = ?", bench);
    }
    if (!operatorName.isEmpty()) {
        add("operator = ?", operatorName);
    }
    if (verdict) {
        add("verdict = ?", verdictKey(*verdict));
    }
    if (from.isValid()) {
        // Bounds are compared as milliseconds since the epoch against the started_ms column.
        add("started_ms >= ?", from.toMSecsSinceEpoch());
    }
    if (to.isValid()) {
        add("started_ms < ?", to.toMSecsSinceEpoch());
    }
    return conditions.isEmpty()
               ? QString()
               : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

} // namespace records
