/*
 * Turns one ReportData record into a JSON object for machines and into HTML, which printPaged lays
 * out as A4 PDF pages with a page count at each foot. writeReport first opens the PDF path to
 * learn whether it can be written. It then renders the PDF and checks that the result is not
 * empty, and only after that writes the JSON beside it, so the JSON appears only after a non-empty
 * PDF. toJson and toHtml read the same fields, and toHtml pairs each reading with its check by
 * control name through checkOf. Small helpers give times, hex frames, numbers and escaped text the
 * same form wherever they appear.
 */
#include "panels/readings/test_report.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include "panels/framework/decoding/number_format.h"
#include "workbench/wall_clock.h"

namespace {

// Dots per inch of the PDF writer; the text is laid out on the writer itself, so fonts and page
// breaks are measured at this resolution.
constexpr int kResolution = 150;
// Point size of the body text, set as the document's default font and later as the painter's font
// for the footer.
constexpr double kBodyPoints = 9.5;

QString isoTime(const QDateTime& time) {
    // Re-expressed at its own offset, the time keeps the same instant and local reading but
    // carries that offset explicitly, so the ISO text with milliseconds is written with the offset
    // attached.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QString shownTime(const QDateTime& time) {
    // The human-readable form for the HTML; the JSON uses isoTime instead.
    return wallClockText(time);
}

// Each item becomes a {caption, value} object in the given order; an empty list gives an empty
// array.
QJsonArray itemsJson(const std::vector<ReportItem>& items) {
    QJsonArray out;
    for (const ReportItem& item : items) {
        out.append(QJsonObject{{QStringLiteral("caption"), item.caption},
                               {QStringLiteral("value"), item.value}});
    }
    return out;
}

QString hex(const QByteArray& bytes) {
    // Request and reply frames share this one hex form in both the JSON and the HTML.
    return numfmt::hexBytes(bytes, numfmt::HexSeparator::Between);
}

QString number(double value) {
    // Up to six significant digits, with 'g' switching to exponent form for large or small
    // magnitudes: 0.1234567 gives "0.123457" and 1234567 gives "1.23457e+06".
    return QString::number(value, 'g', 6);
}

QJsonValue optionalJson(const std::optional<double>& value) {
    // A missing value becomes JSON null rather than being left out, so every check object has the
    // same keys.
    return value ? QJsonValue(*value) : QJsonValue();
}

QString escaped(const QString& text) {
    // Captions, values and reading texts pass through here before entering the HTML, so a '<' or
    // '&' in them shows as text instead of becoming markup.
    return text.toHtmlEscaped();
}

// Judgement cell of a reading: an unaccepted reading shows the no-data mark whatever its check
// says, and a reading with neither a check nor a verdict of its own shows a dash.
QString mark(const FieldReading& f, const ReportCheck* check) {
    if (!f.accepted) {
        return QStringLiteral("无数据");
    }
    // A check for this control overrides the reading's own optional verdict; for example, a
    // reading with passed=true but a failed check is marked as failing.
    const std::optional<bool> passed = check ? std::optional<bool>(check->passed) : f.passed;
    if (!passed) {
        return QStringLiteral("—");
    }
    return *passed ? QStringLiteral("合格") : QStringLiteral("超标");
}

// Two-column table with the caption cell at 35% width and one row per item; an empty list gives a
// table with no rows.
QString itemsTable(const std::vector<ReportItem>& items) {
    QString html =
        QStringLiteral("<table cellspacing='0' cellpadding='3' border='1' width='100%'>");
    for (const ReportItem& item : items) {
        html += QStringLiteral("<tr><td width='35%'>%1</td><td>%2</td></tr>")
                    .arg(escaped(item.caption), escaped(item.value));
    }
    return html + QStringLiteral("</table>");
}

QString signatureBlock() {
    // The same blank line is put into all four %1 places: two signatures and their two dates.
    const QString line = QStringLiteral("______________________");
    return QStringLiteral("<h3>签字</h3><table cellspacing='0' cellpadding='10' width='100%'>"
                          "<tr><td>操作员签字: %1</td><td>日期: %1</td></tr>"
                          "<tr><td>质检员签字: %1</td><td>日期: %1</td></tr></table>")
        .arg(line);
}

} // namespace

// The shown text is parsed the way readings parse theirs, and both numbers must be present; for
// example, shown "10.3" with expected 10 gives about 0.3, while a missing expected value gives
// nullopt.
std::optional<double> ReportCheck::error() const {
    FieldReading reading; // reads the number a text starts with as the readings do
    reading.text = shown;
    const std::optional<double> value = reading.value();
    if (!expected || !value) {
        return std::nullopt;
    }
    return *value - *expected;
}

// Copies a finished command, taking its result text and success flag from the outcome's own
// methods at the time of the call.
ReportCommand ReportCommand::of(const CommandOutcome& outcome) {
    return {outcome.time,  outcome.caption,  outcome.request,
            outcome.reply, outcome.result(), outcome.succeeded()};
}

// Linear search that returns the first check with this control name, so a later duplicate is never
// found. The pointer points into checks and stays valid only while that vector is unchanged.
const ReportCheck* ReportData::checkOf(const QString& control) const {
    for (const ReportCheck& check : checks) {
        if (check.control == control) {
            return &check;
        }
    }
    return nullptr;
}

// Module identity and ranges are nested under "module" and everything else sits at the top level.
// test_point and readings are null, not empty, when absent.
QJsonObject ReportData::toJson() const {
    QJsonObject module{{QStringLiteral("address"), address},
                       {QStringLiteral("model"), model},
                       {QStringLiteral("serial"), serial},
                       {QStringLiteral("panel"), panelTitle},
                       {QStringLiteral("ranges"), itemsJson(ranges)}};
    QJsonObject out{{QStringLiteral("module"), module},
                    {QStringLiteral("time"), isoTime(time)},
                    {QStringLiteral("operator"), operatorName},
                    {QStringLiteral("bench"), bench},
                    {QStringLiteral("program_version"), programVersion},
                    {QStringLiteral("verdict"), verdict},
                    {QStringLiteral("test_point"),
                     testPoint.empty() ? QJsonValue() : QJsonValue(itemsJson(testPoint))},
                    {QStringLiteral("counts"), itemsJson(counts)}};
    if (readings) {
        QJsonArray fields;
        for (const FieldReading& f : readings->fields) {
            QJsonObject field{
                {QStringLiteral("caption"), f.caption}, {QStringLiteral("kind"), kindName(f.kind)},
                {QStringLiteral("unit"), f.unit},       {QStringLiteral("control"), f.control},
                {QStringLiteral("text"), f.text},       {QStringLiteral("accepted"), f.accepted}};
            // A value is written only for an accepted reading whose text parses as a number;
            // otherwise the key is absent, and text still shows what was received.
            if (const auto value = f.value(); value && f.accepted) {
                field.insert(QStringLiteral("value"), *value);
            }
            // Written for every field, and null where the reading carries no verdict of its own; a
            // check's verdict appears under "checks", not here.
            field.insert(QStringLiteral("passed"), f.passed ? QJsonValue(*f.passed) : QJsonValue());
            fields.append(field);
        }
        out.insert(QStringLiteral("readings"),
                   QJsonObject{{QStringLiteral("time"), isoTime(readings->time)},
                               {QStringLiteral("fields"), fields}});
    } else {
        out.insert(QStringLiteral("readings"), QJsonValue());
    }
    // Every check is written, including one whose control is not among the readings, and its error
    // is recomputed from shown and expected.
    QJsonArray judged;
    for (const ReportCheck& c : checks) {
        judged.append(QJsonObject{{QStringLiteral("control"), c.control},
                                  {QStringLiteral("point"), c.point},
                                  {QStringLiteral("expected"), optionalJson(c.expected)},
                                  {QStringLiteral("tolerance"), optionalJson(c.tolerance)},
                                  {QStringLiteral("shown"), c.shown},
                                  {QStringLiteral("error"), optionalJson(c.error())},
                                  {QStringLiteral("passed"), c.passed}});
    }
    out.insert(QStringLiteral("checks"), judged);
    QJsonArray sent;
    // Both frames go into the JSON, while the HTML commands table shows only the request.
    for (const ReportCommand& c : commands) {
        sent.append(QJsonObject{{QStringLiteral("time"), isoTime(c.time)},
                                {QStringLiteral("caption"), c.caption},
                                {QStringLiteral("request"), hex(c.request)},
                                {QStringLiteral("reply"), hex(c.reply)},
                                {QStringLiteral("outcome"), c.result},
                                {QStringLiteral("succeeded"), c.succeeded}});
    }
    out.insert(QStringLiteral("commands"), sent);
    return out;
}

// Sections in order: module header, overall verdict, optional test point, readings table,
// commands, optional counts and signatures; the signature block is always present.
QString ReportData::toHtml() const {
    QString html =
        QStringLiteral("<html><body style=\"font-family: '%1'\">").arg(QLatin1String(kReportFont));
    html += QStringLiteral("<h2 align='center' style=\"font-family: '%1'\">模块测试报告</h2>")
                .arg(QLatin1String(kReportTitleFont));
    // Fixed identity rows come first, then the module's ranges in their own order, then bench,
    // version, time and operator.
    std::vector<ReportItem> header = {
        {QStringLiteral("测试窗口"), panelTitle},
        {QStringLiteral("模块地址"), QString::number(address)},
        {QStringLiteral("型号"), model},
        {QStringLiteral("序列号/批号"), serial},
    };
    header.insert(header.end(), ranges.begin(), ranges.end());
    header.push_back({QStringLiteral("测试台"), bench});
    header.push_back({QStringLiteral("程序版本"), programVersion});
    header.push_back({QStringLiteral("测试时间"), shownTime(time)});
    header.push_back({QStringLiteral("操作员"), operatorName});
    html += QStringLiteral("<h3>模块</h3>") + itemsTable(header);
    // Only this exact verdict string is coloured red; every other verdict, the dash included,
    // stays plain.
    const bool failed = verdict == QStringLiteral("不合格");
    html += QStringLiteral("<h3>总判定: <span%1>%2</span></h3>")
                .arg(failed ? QStringLiteral(" style='color:red'") : QString(), escaped(verdict));
    if (!testPoint.empty()) {
        html += QStringLiteral("<h3>测试点</h3>") + itemsTable(testPoint);
    }

    html += QStringLiteral("<h3>读数</h3>");
    if (!readings) {
        html += QStringLiteral("<p>无读数</p>");
    } else {
        html += QStringLiteral("<p>读数时间: %1</p>").arg(shownTime(readings->time));
        html += QStringLiteral(
            "<table cellspacing='0' cellpadding='3' border='1' width='100%'>"
            "<tr><th>名称</th><th>读数</th><th>单位</th><th>参考点</th><th>标准值</th>"
            "<th>允许误差</th><th>误差</th><th>判定</th></tr>");
        for (const FieldReading& f : readings->fields) {
            if (f.kind == ReadingKind::Input) {
                continue; // listed with the module
            }
            const ReportCheck* check = checkOf(f.control);
            // Red when the check failed or, with no check, when the reading's own verdict is
            // false; a reading with no verdict is not red. An unaccepted reading can still be red
            // here while mark() shows it as no data.
            const bool bad = check ? !check->passed : (f.passed && !*f.passed);
            // With no check, the reference point, expected value, tolerance and error cells stay
            // empty.
            QString point, expected, tolerance, error;
            if (check) {
                point = check->point;
                expected = check->expected ? number(*check->expected) : QString();
                tolerance =
                    check->tolerance ? QStringLiteral("±") + number(*check->tolerance) : QString();
                const std::optional<double> e = check->error();
                error = e ? number(*e) : QString();
            }
            html +=
                QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td>"
                               "<td>%6</td><td>%7</td><td%8>%9</td></tr>")
                    .arg(escaped(f.caption), escaped(f.text), escaped(f.unit), escaped(point),
                         expected, tolerance, error,
                         bad ? QStringLiteral(" style='color:red'") : QString(), mark(f, check));
        }
        html += QStringLiteral("</table>");
    }

    html += QStringLiteral("<h3>命令</h3>");
    if (commands.empty()) {
        html += QStringLiteral("<p>本次未发送命令</p>");
    } else {
        html += QStringLiteral("<table cellspacing='0' cellpadding='3' border='1' width='100%'>"
                               "<tr><th>时间</th><th>命令</th><th>结果</th><th>发送帧</th></tr>");
        for (const ReportCommand& c : commands) {
            // The result cell is red for a command that did not succeed.
            html += QStringLiteral("<tr><td>%1</td><td>%2</td><td%3>%4</td><td>%5</td></tr>")
                        .arg(wallClockText(c.time), escaped(c.caption),
                             c.succeeded ? QString() : QStringLiteral(" style='color:red'"),
                             escaped(c.result), hex(c.request));
        }
        html += QStringLiteral("</table>");
    }
    if (!counts.empty()) {
        html += QStringLiteral("<h3>通讯计数</h3>") + itemsTable(counts);
    }
    html += signatureBlock();
    return html + QStringLiteral("</body></html>");
}

// completeBaseName drops only the last suffix: /out/report.v1.pdf gives /out/report.v1.json, and a
// path with no suffix just gains .json.
QString jsonPathBeside(const QString& pdfPath) {
    const QFileInfo info(pdfPath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".json"));
}

namespace {

// The document page by page, each with "第 n 页 共 N 页" at its foot.
void printPaged(const QString& html, QPdfWriter& writer) {
    QPainter painter(&writer);
    QTextDocument document;
    // Laying the document out on the writer measures text at the writer's resolution, so the page
    // breaks match what is drawn.
    document.documentLayout()->setPaintDevice(&writer);
    QFont font{QString::fromLatin1(kReportFont)};
    font.setPointSizeF(kBodyPoints);
    document.setDefaultFont(font);
    document.setHtml(html);
    // The viewport is the printable area in device pixels, inside the margins set by writeReport.
    const QRect page = painter.viewport();
    // Three lines of the painter's current font are reserved at the foot of each page; this is
    // measured before the report font is set on the painter.
    const int footer = painter.fontMetrics().height() * 3;
    const QSizeF body(page.width(), page.height() - footer);
    // Giving the document a page size makes it paginate into pieces of this height, and pageCount
    // is counted from those pieces.
    document.setPageSize(body);
    const int pages = document.pageCount();
    painter.setFont(font);
    for (int p = 0; p < pages; ++p) {
        if (p > 0) {
            writer.newPage();
        }
        painter.save();
        // Each sheet shows one slice of a single long document: for page 2 (p=1), document y from
        // body.height() to 2·body.height() is shifted up to the top of the sheet and clipped to
        // that rectangle.
        painter.translate(0, -p * body.height());
        document.drawContents(&painter, QRectF(QPointF(0, p * body.height()), body));
        painter.restore();
        // Drawn after restore, so the footer sits at fixed page coordinates just below the body
        // area.
        painter.drawText(QRectF(0, body.height(), body.width(), footer), Qt::AlignCenter,
                         QStringLiteral("第 %1 页 共 %2 页").arg(p + 1).arg(pages));
    }
}

} // namespace

bool writeReport(const ReportData& data, const QString& pdfPath, QString* error) {
    // QPdfWriter does not say whether it could write; a file it can open first can be written.
    {
        QFile probe(pdfPath);
        // Opening with Truncate empties any existing file at the path before the PDF is written;
        // the probe closes at the end of its scope, before the writer opens the path.
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            *error = probe.errorString();
            return false;
        }
    }
    {
        // The writer lives in its own scope so that the PDF is finished before its size is read
        // below.
        QPdfWriter writer(pdfPath);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // Margins in millimetres: left, top and right 15, bottom 12.
        writer.setPageMargins(QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter);
        writer.setResolution(kResolution);
        writer.setTitle(QStringLiteral("模块测试报告"));
        printPaged(data.toHtml(), writer);
    }
    // A zero-byte file counts as an unwritten PDF and is reported with a message of its own, since
    // the writer gives none.
    if (QFileInfo(pdfPath).size() == 0) {
        *error = QStringLiteral("PDF 文件为空");
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier JSON in place; the new PDF stays either way.
    QSaveFile json(jsonPathBeside(pdfPath));
    if (!json.open(QIODevice::WriteOnly) ||
        json.write(QJsonDocument(data.toJson()).toJson(QJsonDocument::Indented)) < 0 ||
        !json.commit()) {
        *error = json.errorString();
        return false;
    }
    return true;
}
