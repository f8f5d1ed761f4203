/*
 * Builds the two small help-menu windows from fixed text lists: each line becomes a word-wrapped
 * label stacked in a vertical layout, followed by a right-aligned close button. Both derive from
 * InfoWindow, which closes on Escape.
 */
#include "shell/info_windows.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kAboutCaption = QStringLiteral("关于我们!");
const QStringList kAboutLines = {
    QStringLiteral("QX系列采集模块"),
    QStringLiteral("测试软件V22.9"),
    QStringLiteral("（网站提供丰富的手册资料与案例下载）"),
    QStringLiteral("技术支持与售后服务：请联系您的供货商"),
};
const QString kUsageCaption = QStringLiteral("软件使用说明");
const QStringList kUsageLines = {
    QStringLiteral("1、第一步先执行搜索，搜索到相应的模块后在主窗口会弹出相应的模块地址号；"
                   "此时可停止搜索；"),
    QStringLiteral("2、选中搜索到的模块单击对应的测试即可测试模块参数"),
};

void addLines(QVBoxLayout* layout, const QStringList& lines, QWidget* parent) {
    for (const QString& line : lines) {
        auto* label = new QLabel(line, parent);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
}

// The stretch in the row pushes the button to the right edge, and clicking it closes the given
// window.
void addCloseButton(QWidget* window, QVBoxLayout* layout) {
    auto* close = new QPushButton(QStringLiteral("关闭"), window);
    close->setObjectName(QStringLiteral("CmdClose"));
    QObject::connect(close, &QPushButton::clicked, window, &QWidget::close);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
}

} // namespace

void InfoWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Any key other than Escape goes to the base handler, which may pass it to the parent.
    QWidget::keyPressEvent(event);
}

frmabout::frmabout(QWidget* parent) : InfoWindow(parent) {
    setObjectName(QStringLiteral("frmabout"));
    setWindowTitle(kAboutCaption);
    setMinimumWidth(380);
    auto* layout = new QVBoxLayout(this);
    addLines(layout, kAboutLines, this);
    // Centres every label, which at this point are only the text lines added above.
    for (QLabel* line : findChildren<QLabel*>()) {
        line->setAlignment(Qt::AlignCenter);
    }
    // Item 0 of the layout is the first text line, which is enlarged by half and made bold.
    if (auto* series = qobject_cast<QLabel*>(layout->itemAt(0)->widget())) {
        QFont font = series->font();
        font.setPointSizeF(font.pointSizeF() * 1.5);
        font.setBold(true);
        series->setFont(font);
    }
    addCloseButton(this, layout);
}

UsageWindow::UsageWindow(QWidget* parent) : InfoWindow(parent) {
    setObjectName(QStringLiteral("UsageWindow"));
    setWindowTitle(kUsageCaption);
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    addLines(layout, kUsageLines, this);
    addCloseButton(this, layout);
}
