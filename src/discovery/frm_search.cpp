/*
 * Provides the search dialog that collects the scan address range and the two identification
 * options before a scan. The check boxes write straight into the shared app state as they toggle,
 * and the clickable port labels emit settingsRequested. OK checks that both boxes hold whole
 * numbers from 0 to 255 in ascending order, then stores the range in the state and emits
 * scanRequested. The dialog runs no scan itself; it only fills the state and signals.
 */
#include "discovery/frm_search.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "discovery/address_scan.h"
#include "link/link.h"
#include "panels/framework/decoding/number_format.h"
#include "workbench/app_state.h"
#include "workbench/clickable_label.h"
#include "workbench/named_widget.h"
#include "workbench/prompter.h"
#include "workbench/shared_texts.h"
#include "workbench/status_line.h"
#include "workbench/workbench.h"

using namespace shared_text;

namespace {

const QString kSearchCaption = QStringLiteral("搜索");
const QString kIntro =
    QStringLiteral("搜索联网的模块,如果要改变串口和波特率,按取消键返回测试程序窗口，进行重新设置! "
                   "如果是多功能功率型产品注意选取下例复选框中的型号。");
const QString kPortWarning = QStringLiteral("请先选择电脑上正确的COM口，否则会报错！");
const QString kOptionHint = QStringLiteral("根据产品型号进行勾选，没显示默认不勾选");
const QString kUpperOption = QStringLiteral("7393*系列/98527/75677/75832/75512/9752*型7781*系列");
const QString kBatteryOption = QStringLiteral("79379/79079系列电池巡检仪");
const QString kSearchRangeCaption = QStringLiteral("搜索地址范围从");
const QString kPortCaption = QStringLiteral("串  口：");
const QString kBaudCaption = QStringLiteral("波特率：");
const QString kTo = QStringLiteral("到");
const QString kBadRange =
    QStringLiteral("搜索地址范围错误：起始地址不能大于结束地址，地址应在0到255之间！");

const QString kBatteryFirst = QStringLiteral("电池巡检仪从地址110起：起始地址已由“%1”改为“%2”");
const QString kNotAnAddress = QStringLiteral("搜索地址须为0到255之间的整数：“%1”");

// Whole numbers of any size pass the first check; the range check names the bounds.
constexpr qint64 kNoLimit = 1'000'000'000;

// Each label is named with its index, so the five labels built here get distinct object names.
ClickableLabel* portLine(const QString& text, int index, QWidget* parent) {
    return named(new ClickableLabel(text, parent), QStringLiteral("Label2(%1)").arg(index));
}

} // namespace

frmSearch::frmSearch(Workbench& bench, QWidget* parent) : QDialog(parent), m_bench(bench) {
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(kSearchCaption);

    auto* intro = named(new QLabel(kIntro, this), QStringLiteral("Label1"));
    intro->setWordWrap(true);

    auto* rangeCaption = portLine(kSearchRangeCaption, 5, this);
    // The defaults of 0 and 250 match the default first and last of ScanOptions.
    m_first = named(new QLineEdit(QStringLiteral("0"), this), QStringLiteral("Text2"));
    auto* to = named(new QLabel(kTo, this), QStringLiteral("Label3"));
    m_last = named(new QLineEdit(QStringLiteral("250"), this), QStringLiteral("Text1"));

    auto* portCaption = portLine(kPortCaption, 0, this);
    auto* port = portLine(QString(), 2, this);
    auto* baudCaption = portLine(kBaudCaption, 1, this);
    auto* baud = portLine(QString(), 3, this);
    m_port = port;
    m_baud = baud;
    // The captions and the port and baud values alike all emit settingsRequested when clicked.
    for (ClickableLabel* label : {rangeCaption, portCaption, port, baudCaption, baud}) {
        connect(label, &ClickableLabel::clicked, this, &frmSearch::settingsRequested);
    }

    auto* warning = named(new QLabel(kPortWarning, this), QStringLiteral("Label4"));
    warning->setStyleSheet(QStringLiteral("color: red"));
    auto* hint = named(new QLabel(kOptionHint, this), QStringLiteral("Label5"));

    m_upper = named(new QCheckBox(kUpperOption, this), QStringLiteral("CheckUP"));
    m_battery = named(new QCheckBox(kBatteryOption, this), QStringLiteral("dianchi"));

    auto* ok = named(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = named(new QPushButton(QStringLiteral("取消"), this), QStringLiteral("Cancel"));

    auto* range = new QHBoxLayout;
    range->addWidget(rangeCaption);
    range->addWidget(m_first);
    range->addWidget(to);
    range->addWidget(m_last);
    range->addStretch();

    auto* line = new QHBoxLayout;
    line->addWidget(portCaption);
    line->addWidget(port);
    line->addSpacing(24);
    line->addWidget(baudCaption);
    line->addWidget(baud);
    line->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(range);
    layout->addLayout(line);
    layout->addWidget(warning);
    layout->addWidget(hint);
    layout->addWidget(m_upper);
    layout->addWidget(m_battery);
    layout->addLayout(buttons);
    m_status = new StatusLine(this);
    layout->addWidget(m_status);

    // The upper-bank box only writes the state; the battery box also proposes a first address.
    connect(m_upper, &QCheckBox::toggled, this,
            [this](bool checked) { m_bench.state->UpperBank = checked; });
    connect(m_battery, &QCheckBox::toggled, this, &frmSearch::onBatteryToggled);
    connect(ok, &QPushButton::clicked, this, &frmSearch::onOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);

    // Port and baud are read once here; they change on screen only when showPortSettings is called
    // again.
    showPortSettings();
    // The options outlive the dialog; restoring them acts like clicking the boxes.
    m_upper->setChecked(m_bench.state->UpperBank);
    // This runs after the toggled connections are made. So a stored battery option of true also
    // turns a first address of "0" into "110" and says so on the status line.
    m_battery->setChecked(m_bench.state->BatteryFlag);
}

void frmSearch::showPortSettings() {
    const SerialSettings settings = m_bench.link->settings();
    m_port->setText(settings.portName);
    m_baud->setText(QString::number(settings.baudRate));
}

void frmSearch::setFirstAddress(int address) {
    m_first->setText(QString::number(address));
}

void frmSearch::onBatteryToggled(bool checked) {
    m_bench.state->BatteryFlag = checked;
    const QString proposed = QString::number(kBatteryFirstAddress);
    // Only checking the box proposes 110; unchecking leaves the typed address alone. Nothing is
    // said when the box already holds 110 after trimming, for example " 110 ".
    if (checked && m_first->text().trimmed() != proposed) {
        // The range typed changes: say so, and from what, so it can be put back.
        m_status->say(kBatteryFirst.arg(m_first->text().trimmed(), proposed));
        m_first->setText(proposed);
    }
}

void frmSearch::onOk() {
    // A box that holds no whole number would scan a range the user never typed.
    for (const QLineEdit* box : {m_first, m_last}) {
        const QString text = box->text().trimmed();
        // The bounds only filter out text that parseInteger rejects. For example, "300" passes
        // here and then fails the range check below.
        if (!numfmt::parseInteger(text, -kNoLimit, kNoLimit)) {
            m_status->say(kNotAnAddress.arg(text), StatusLine::Tone::Bad);
            return;
        }
    }
    // Both texts have already passed as whole numbers, so each is read back here as its numeric
    // value.
    const double first = numfmt::leadingNumber(m_first->text());
    const double last = numfmt::leadingNumber(m_last->text());
    // The address is one frame byte; a reversed range would never end.
    if (first < 0 || last > kHighestScanAddress || first > last) {
        // A bad range warns through a notice rather than the status line, and the dialog stays
        // open. For example, 0 to 256 and 200 to 100 both warn, while 250 to 250 is accepted.
        Prompter::instance().inform(kBadRange, kNotice, Prompter::Icon::Warning);
        return;
    }
    // The range is stored as decimal text before scanRequested is emitted, so a handler of the
    // signal already sees the new values.
    m_bench.state->ScanFirstAddress = QString::number(static_cast<int>(first));
    m_bench.state->ScanLastAddress = QString::number(static_cast<int>(last));
    emit scanRequested();
    close();
}
