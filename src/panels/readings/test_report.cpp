#include "panels/readings/test_report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include "panels/framework/decoding/number_format.h"
#include "workbench/wall_clock.h"

namespace {

QString isoTime(const QDateTime& time) {
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QString shownTime(const QDateTime& time) {
    return wallClockText(time);
}

QJsonArray itemsJson(const std::vector<ReportItem>& items) {
    QJsonArray out;
    for (const ReportItem& item : items) {
        out.append(QJsonObject{{QStringLiteral("caption"), item.caption},
                               {QStringLiteral("value"), item.value}});
    }
    return out;
}

QString hex(const QByteArray& bytes) {
    return numfmt::hexBytes(bytes, numfmt::HexSeparator::Between);
}

QString mark(const FieldReading& f) {
    if (!f.accepted) {
        return QStringLiteral("无数据");
    }
    if (!f.passed) {
        return QStringLiteral("—");
    }
    return *f.passed ? QStringLiteral("合格") : QStringLiteral("超标");
}

QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

QString itemsTable(const std::vector<ReportItem>& items) {
    QString html =
        QStringLiteral("<table cellspacing='0' cellpadding='3' border='1' width='100%'>");
    for (const ReportItem& item : items) {
        html += QStringLiteral("<tr><td width='35%'>%1</td><td>%2</td></tr>")
                    .arg(escaped(item.caption), escaped(item.value));
    }
    return html + QStringLiteral("</table>");
}

} // namespace

QJsonObject ReportData::toJson() const {
    QJsonObject module{{QStringLiteral("address"), address},
                       {QStringLiteral("model"), model},
                       {QStringLiteral("panel"), panelTitle},
                       {QStringLiteral("ranges"), itemsJson(ranges)}};
    QJsonObject out{{QStringLiteral("module"), module},
                    {QStringLiteral("time"), isoTime(time)},
                    {QStringLiteral("operator"), operatorName},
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
            if (const auto value = f.value(); value && f.accepted) {
                field.insert(QStringLiteral("value"), *value);
            }
            field.insert(QStringLiteral("passed"), f.passed ? QJsonValue(*f.passed) : QJsonValue());
            fields.append(field);
        }
        out.insert(QStringLiteral("readings"),
                   QJsonObject{{QStringLiteral("time"), isoTime(readings->time)},
                               {QStringLiteral("fields"), fields}});
    } else {
        out.insert(QStringLiteral("readings"), QJsonValue());
    }
    QJsonArray sent;
    for (const CommandOutcome& c : commands) {
        sent.append(QJsonObject{{QStringLiteral("time"), isoTime(c.time)},
                                {QStringLiteral("caption"), c.caption},
                                {QStringLiteral("request"), hex(c.request)},
                                {QStringLiteral("reply"), hex(c.reply)},
                                {QStringLiteral("outcome"), c.result()},
                                {QStringLiteral("succeeded"), c.succeeded()}});
    }
    out.insert(QStringLiteral("commands"), sent);
    return out;
}

QString ReportData::toHtml() const {
    QString html = QStringLiteral("<html><body>");
    html += QStringLiteral("<h2 align='center'>模块测试报告</h2>");
    std::vector<ReportItem> header = {
        {QStringLiteral("测试窗口"), panelTitle},
        {QStringLiteral("模块地址"), QString::number(address)},
        {QStringLiteral("型号"), model},
    };
    header.insert(header.end(), ranges.begin(), ranges.end());
    header.push_back({QStringLiteral("测试时间"), shownTime(time)});
    header.push_back({QStringLiteral("操作员"), operatorName});
    html += QStringLiteral("<h3>模块</h3>") + itemsTable(header);
    if (!testPoint.empty()) {
        html += QStringLiteral("<h3>测试点</h3>") + itemsTable(testPoint);
    }

    html += QStringLiteral("<h3>读数</h3>");
    if (!readings) {
        html += QStringLiteral("<p>无读数</p>");
    } else {
        html += QStringLiteral("<p>读数时间: %1</p>").arg(shownTime(readings->time));
        html += QStringLiteral("<table cellspacing='0' cellpadding='3' border='1' width='100%'>"
                               "<tr><th>名称</th><th>读数</th><th>单位</th><th>判定</th></tr>");
        for (const FieldReading& f : readings->fields) {
            if (f.kind == ReadingKind::Input) {
                continue; // listed with the module
            }
            const bool failed = f.passed && !*f.passed;
            html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td%4>%5</td></tr>")
                        .arg(escaped(f.caption), escaped(f.text), escaped(f.unit),
                             failed ? QStringLiteral(" style='color:red'") : QString(), mark(f));
        }
        html += QStringLiteral("</table>");
    }

    html += QStringLiteral("<h3>命令</h3>");
    if (commands.empty()) {
        html += QStringLiteral("<p>本次未发送命令</p>");
    } else {
        html += QStringLiteral("<table cellspacing='0' cellpadding='3' border='1' width='100%'>"
                               "<tr><th>时间</th><th>命令</th><th>结果</th><th>发送帧</th></tr>");
        for (const CommandOutcome& c : commands) {
            html += QStringLiteral("<tr><td>%1</td><td>%2</td><td%3>%4</td><td>%5</td></tr>")
                        .arg(wallClockText(c.time), escaped(c.caption),
                             c.succeeded() ? QString() : QStringLiteral(" style='color:red'"),
                             escaped(c.result()), hex(c.request));
        }
        html += QStringLiteral("</table>");
    }
    html += QStringLiteral("<h3>通讯计数</h3>") + itemsTable(counts);
    return html + QStringLiteral("</body></html>");
}

QString jsonPathBeside(const QString& pdfPath) {
    const QFileInfo info(pdfPath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".json"));
}

bool writeReport(const ReportData& data, const QString& pdfPath, QString* error) {
    // QPdfWriter does not say whether it could write; a file it can open first can be written.
    {
        QFile probe(pdfPath);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            *error = probe.errorString();
            return false;
        }
    }
    {
        QPdfWriter writer(pdfPath);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(150);
        writer.setTitle(QStringLiteral("模块测试报告"));
        QTextDocument document;
        document.setHtml(data.toHtml());
        document.print(&writer);
    }
    if (QFileInfo(pdfPath).size() == 0) {
        *error = QStringLiteral("PDF 文件为空");
        return false;
    }
    QSaveFile json(jsonPathBeside(pdfPath));
    if (!json.open(QIODevice::WriteOnly) ||
        json.write(QJsonDocument(data.toJson()).toJson(QJsonDocument::Indented)) < 0 ||
        !json.commit()) {
        *error = json.errorString();
        return false;
    }
    return true;
}
