/*
 * Maps between system port names and the form the settings dialog shows. COM names are recognised
 * in any case after trimming.
 */
#include "link/port_names.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

constexpr int kMaxPortNameLength = 255;

// Matches com1 to com999 in any case; com0 or a leading zero does not match, so commPortNumber
// returns 0 for them.
const QRegularExpression& numbered() {
    static const QRegularExpression re(QStringLiteral("^com([1-9][0-9]{0,2})$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

} // namespace

int commPortNumber(const QString& portName) {
    const QRegularExpressionMatch match = numbered().match(portName.trimmed());
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString portDisplayName(const QString& portName) {
    const int number = commPortNumber(portName);
    return number > 0 ? QStringLiteral("Com%1").arg(number) : portName;
}

QString portNameFromDisplay(const QString& text) {
    const int number = commPortNumber(text);
    return number > 0 ? QStringLiteral("COM%1").arg(number) : text.trimmed();
}

// A control character or more than 255 characters fails; an empty name passes.
bool isValidPortName(const QString& name) {
    return name.size() <= kMaxPortNameLength && std::none_of(name.begin(), name.end(), [](QChar c) {
               return c.category() == QChar::Other_Control;
           });
}
