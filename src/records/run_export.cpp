/*
 * Turns runs into CSV for spreadsheets and JSON for scripts. cell guards and quotes text for the
 * CSV, exportIsoTime writes times with their UTC offset, and optionalNumber maps absent values to
 * JSON null. The single-run JSON is the header's object with one array per event kind, each in the
 * order the record holds.
 */
#include "records/run_export.h"

#include <QStringList>

namespace records {

namespace {

// Example: =1+2 becomes '=1+2, and a,"b" becomes "a,""b""". The apostrophe is added before
// quoting, so it ends up inside the quotes.
QString cell(QString text) {
    if (!text.isEmpty() && QStringLiteral("=+-@").contains(text.front())) {
        text.prepend(u'\'');
    }
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') ||
        text.contains(u'\r')) {
        // Quotes are doubled before the cell is wrapped, as RFC 4180 asks.
        text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return u'"' + text + u'"';
    }
    return text;
}

QString exportIsoTime(const QDateTime& time) {
    // Converting to a fixed offset equal to the time's own makes the ISO text state that offset
    // explicitly. It stays the same instant, and an invalid time gives an empty string.
    return time.isValid() ? time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs)
                          : QString();
}

// An absent number becomes JSON null, not 0, so a missing value stays different from a zero.
QJsonValue optionalNumber(const std::optional<double>& number) {
    return number ? QJsonValue(*number) : QJsonValue();
}

} // namespace

QString shownTime(const QDateTime& time) {
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QString runsCsv(const std::vector<RunHeader>& runs) {
    QString csv = QStringLiteral("开始时间,结束时间,型号,序列号/批号,地址,测试台,操作员,判定,"
                                 "面板,量程,程序版本,记录号\r\n");
    for (const RunHeader& h : runs) {
        // Times, the address, the verdict text and the id are passed as they are, without cell().
        // Their formats are fixed by this code.
        const QStringList cells = {
            shownTime(h.started), shownTime(h.ended),         cell(h.model),
            cell(h.serial),       QString::number(h.address), cell(h.bench),
            cell(h.operatorName), verdictText(h.verdict),     cell(h.panel),
            cell(h.ranges),       cell(h.programVersion),     h.id.toString(QUuid::WithoutBraces)};
        csv += cells.join(u',') + QStringLiteral("\r\n");
    }
    return csv;
}

QJsonObject runJson(const RunHeader& h) {
    // An open run's ended is null, while an invalid started is written as an empty string.
    return {{QStringLiteral("id"), h.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("bench"), h.bench},
            {QStringLiteral("program_version"), h.programVersion},
            {QStringLiteral("operator"), h.operatorName},
            {QStringLiteral("address"), h.address},
            {QStringLiteral("model"), h.model},
            {QStringLiteral("bank"), h.bank},
            {QStringLiteral("ranges"), h.ranges},
            {QStringLiteral("serial"), h.serial},
            {QStringLiteral("panel"), h.panel},
            {QStringLiteral("started"), exportIsoTime(h.started)},
            {QStringLiteral("ended"),
             h.ended.isValid() ? QJsonValue(exportIsoTime(h.ended)) : QJsonValue()},
            {QStringLiteral("verdict"), verdictKey(h.verdict)}};
}

QJsonArray runsJson(const std::vector<RunHeader>& runs) {
    QJsonArray out;
    for (const RunHeader& h : runs) {
        out.append(runJson(h));
    }
    return out;
}

QJsonObject runJson(const RunRecord& run) {
    QJsonObject out = runJson(run.header);
    QJsonArray snapshots;
    for (const SnapshotRecord& s : run.snapshots) {
        QJsonArray readings;
        for (const ReadingRecord& r : s.readings) {
            // An unjudged reading has passed as null, so it is not mistaken for a failure.
            readings.append(QJsonObject{
                {QStringLiteral("control"), r.control},
                {QStringLiteral("caption"), r.caption},
                {QStringLiteral("unit"), r.unit},
                {QStringLiteral("text"), r.text},
                {QStringLiteral("number"), optionalNumber(r.number)},
                {QStringLiteral("kind"), r.kind},
                {QStringLiteral("accepted"), r.accepted},
                {QStringLiteral("passed"), r.passed ? QJsonValue(*r.passed) : QJsonValue()}});
        }
        snapshots.append(QJsonObject{{QStringLiteral("seq"), s.seq},
                                     {QStringLiteral("time"), exportIsoTime(s.time)},
                                     {QStringLiteral("readings"), readings}});
    }
    QJsonArray checks;
    for (const CheckRecord& c : run.checks) {
        checks.append(QJsonObject{{QStringLiteral("seq"), c.seq},
                                  {QStringLiteral("time"), exportIsoTime(c.time)},
                                  {QStringLiteral("control"), c.control},
                                  {QStringLiteral("caption"), c.caption},
                                  {QStringLiteral("point"), c.point},
                                  {QStringLiteral("expected"), optionalNumber(c.expected)},
                                  {QStringLiteral("shown"), c.shown},
                                  {QStringLiteral("tolerance"), optionalNumber(c.tolerance)},
                                  {QStringLiteral("passed"), c.passed}});
    }
    QJsonArray commands;
    for (const CommandRecord& c : run.commands) {
        // Raw bytes go out as hex pairs with spaces: bytes 0x01 0x03 become "01 03".
        commands.append(
            QJsonObject{{QStringLiteral("seq"), c.seq},
                        {QStringLiteral("time"), exportIsoTime(c.time)},
                        {QStringLiteral("caption"), c.caption},
                        {QStringLiteral("request"), QString::fromLatin1(c.request.toHex(' '))},
                        {QStringLiteral("reply"), QString::fromLatin1(c.reply.toHex(' '))},
                        {QStringLiteral("outcome"), c.outcome},
                        {QStringLiteral("succeeded"), c.succeeded}});
    }
    QJsonArray steps;
    for (const StepRecord& s : run.steps) {
        steps.append(QJsonObject{{QStringLiteral("seq"), s.seq},
                                 {QStringLiteral("time"), exportIsoTime(s.time)},
                                 {QStringLiteral("name"), s.name},
                                 {QStringLiteral("outcome"), s.outcome},
                                 {QStringLiteral("detail"), s.detail},
                                 {QStringLiteral("passed"), s.passed}});
    }
    // Each kind keeps its own array; a reader restores the run's order from the shared seq.
    out.insert(QStringLiteral("snapshots"), snapshots);
    out.insert(QStringLiteral("checks"), checks);
    out.insert(QStringLiteral("commands"), commands);
    out.insert(QStringLiteral("steps"), steps);
    return out;
}

} // namespace records
