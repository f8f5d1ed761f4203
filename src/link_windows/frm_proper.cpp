/*
 * A non-modal dialog that shows the link's current serial settings and, on OK, applies them to the
 * link in three stages: the port, if it changed, then the line settings, then flow control. It
 * stops with a warning at the first stage the link refuses. load() fills the controls from the
 * link's settings text and handshaking code. confirm() rebuilds a settings text from the controls
 * and checks it through SerialSettings; only when every stage succeeds does it store the link's
 * settings and emit settingsApplied.
 */
#include "link_windows/frm_proper.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "link/link.h"
#include "link/link_texts.h"
#include "link/port_names.h"
#include "link/serial_settings_store.h"
#include "workbench/app_state.h"
#include "workbench/named_widget.h"
#include "workbench/prompter.h"
#include "workbench/workbench.h"

namespace {

const QStringList kProperSpeeds = {"1200",  "2400",  "4800",  "9600",
                                   "19200", "38400", "57600", "115200"};
const QStringList kDataBits = {"4", "5", "6", "7", "8"};
const QStringList kStopBits = {"1", "1.5", "2"};
// The list position is the handshaking code (0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both), since each
// button's id is its index here.
const QStringList kFlows = {"None", "Xon/Xoff", "RTS", "Xon/RTS"};

// The parity entries in list order, with their settings letter and parity code.
struct ParityEntry {
    QString text;
    QChar letter;
    int code;
};
// The parity box's item index is the index into this table, and confirm() reads the letter back
// through it.
const ParityEntry kParities[] = {
    {QStringLiteral("偶校验"), QLatin1Char('e'), 2},
    {QStringLiteral("奇校验"), QLatin1Char('o'), 1},
    {QStringLiteral("无"), QLatin1Char('n'), 0},
    {QStringLiteral("标志"), QLatin1Char('m'), 3},
    {QStringLiteral("空格"), QLatin1Char('s'), 4},
};

QComboBox* comboBox(const QString& name, const QStringList& entries, bool editable) {
    auto* box = named(new QComboBox, name);
    box->setEditable(editable);
    box->addItems(entries);
    return box;
}

// The character at 1-based position `pos` of `text`, or a blank when the text is too short.
QString characterAt(const QString& text, qsizetype pos) {
    // Example: characterAt("9600,n,8,1", 6) gives "n"; position 0 or a position past the end gives
    // an empty string.
    return pos >= 1 && pos <= text.size() ? QString(text.at(pos - 1)) : QString();
}

} // namespace

frmProper::frmProper(Workbench& bench, QWidget* parent) : QDialog(parent), m_bench(bench) {
    setObjectName(QStringLiteral("frmProper"));
    setWindowTitle(QStringLiteral("串口通讯设置"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    buildControls();
    // load() fills the controls, so buildControls() has to create them first.
    load();
}

void frmProper::buildControls() {
    QStringList ports;
    for (const QString& name : Link::availablePorts()) {
        ports << portDisplayName(name);
    }
    // The port box also takes a typed device path (a pseudo-terminal, an oddly named adapter).
    m_port = comboBox(QStringLiteral("cboPort"), ports, true);
    m_speed = comboBox(QStringLiteral("cboSpeed"), kProperSpeeds, true);
    m_dataBits = comboBox(QStringLiteral("cboDataBits"), kDataBits, false);
    m_parity = comboBox(QStringLiteral("cboParity"), {}, false);
    for (const ParityEntry& entry : kParities) {
        m_parity->addItem(entry.text);
    }
    m_stopBits = comboBox(QStringLiteral("cboStopBits"), kStopBits, false);

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("端口:"), m_port);
    top->addRow(QStringLiteral("波特率:"), m_speed);

    auto* lineFrame = new QGroupBox(QStringLiteral("连接参数"));
    auto* lineLayout = new QFormLayout(lineFrame);
    lineLayout->addRow(QStringLiteral("数据位:"), m_dataBits);
    lineLayout->addRow(QStringLiteral("奇偶校验:"), m_parity);
    lineLayout->addRow(QStringLiteral("停止位:"), m_stopBits);

    auto* flowFrame = new QGroupBox(QStringLiteral("流量控制(&F)"));
    auto* flowLayout = new QVBoxLayout(flowFrame);
    m_flow = new QButtonGroup(this);
    for (int i = 0; i < kFlows.size(); ++i) {
        auto* option = named(new QRadioButton(kFlows[i]), QStringLiteral("optFlow(%1)").arg(i));
        m_flow->addButton(option, i);
        flowLayout->addWidget(option);
    }
    // Flow control is read from m_flowIndex, not from the group, so both the clicks and load()
    // keep it current.
    connect(m_flow, &QButtonGroup::idClicked, this, [this](int id) { m_flowIndex = id; });

    auto* ok = named(new QPushButton(QStringLiteral("确定")), QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = named(new QPushButton(QStringLiteral("取消")), QStringLiteral("cmdCancel"));
    connect(ok, &QPushButton::clicked, this, &frmProper::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* frames = new QHBoxLayout;
    frames->addWidget(lineFrame);
    frames->addWidget(flowFrame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(frames);
    layout->addLayout(buttons);
}

void frmProper::load() {
    // The settings text is taken apart by position from its end, so that "1.5" stop bits and
    // speeds of any width come out right.
    const SerialSettings settings = m_bench.link->settings();
    const QString s = settings.settingsText();
    // d is 2 only for "1.5" stop bits, the one field that can hold a dot. Traced for
    // "9600,n,8,1.5" (size 12): the speed is left(4), the letter is at 6, the data bits at 8, and
    // the stop bits are right(3). Reading by position assumes single-digit data bits.
    const qsizetype d = s.contains(QLatin1Char('.')) ? 2 : 0;
    m_speed->setCurrentText(s.left(qMax<qsizetype>(0, s.size() - d - 6)));
    const QString letter = characterAt(s, s.size() - d - 4);
    // A match also sets the shared ParityCode; for example, letter 'e' selects index 0 and code 2.
    for (int i = 0; i < std::ssize(kParities); ++i) {
        if (letter == kParities[i].letter) {
            m_parity->setCurrentIndex(i);
            m_bench.state->ParityCode = kParities[i].code;
        }
    }
    m_dataBits->setCurrentText(characterAt(s, s.size() - d - 2));
    m_stopBits->setCurrentText(s.right(d + 1));

    // A port that is not in the list is shown as typed text, so a device path given earlier still
    // appears.
    const QString port = portDisplayName(settings.portName);
    const int entry = m_port->findText(port);
    if (entry >= 0) {
        m_port->setCurrentIndex(entry);
    } else {
        m_port->setEditText(port);
    }
    // If the stored code has no button, no option is checked and m_flowIndex keeps the value it
    // held.
    if (QAbstractButton* option = m_flow->button(settings.handshaking)) {
        option->setChecked(true);
        m_flowIndex = settings.handshaking;
    }
    adjustSize();
    if (const QScreen* screen = this->screen()) {
        // Centres the dialog on the available area of its screen after sizing it to its contents.
        move(screen->availableGeometry().center() - rect().center());
    }
}

bool frmProper::refuse(const QString& reason) {
    Prompter::instance().inform(reason, QString(), Prompter::Icon::Warning);
    return false;
}

void frmProper::confirm() {
    Link& link = *m_bench.link;
    const bool echo = false; // nothing in the program turns the echo setting on
    m_bench.state->EchoSetting = echo ? QStringLiteral("true") : QStringLiteral("false");

    SerialSettings next = link.settings();
    // An empty result means the typed text is not a usable port name, and nothing on the link is
    // changed.
    const QString port = portNameFromDisplay(m_port->currentText());
    if (port.isEmpty()) {
        refuse(link_texts::badPortName(m_port->currentText()));
        return;
    }
    QString error;
    // The link is closed before its port name changes; only a changed port passes through this
    // first setSettings.
    if (port != next.portName) {
        link.close();
        next.portName = port;
        if (!link.setSettings(next, &error)) {
            refuse(error);
            return;
        }
    }

    const QString speed = m_speed->currentText().trimmed();
    // Example: 9600, 无, 8, 1 gives "9600,n,8,1"; qMax keeps an index of -1, when no parity is
    // selected, inside the table.
    const QString text =
        QStringLiteral("%1,%2,%3,%4")
            .arg(speed, kParities[qMax(0, m_parity->currentIndex())].letter,
                 m_dataBits->currentText().trimmed(), m_stopBits->currentText().trimmed());
    // next changes only when the text is valid, so on refusal it still holds the link's current
    // values.
    if (!next.parseSettingsText(text)) {
        refuse(link_texts::badSettingsText(text));
        return;
    }
    // Each stage is applied separately, so a refusal here leaves an earlier port change in effect.
    if (!link.setSettings(next, &error)) {
        refuse(error);
        return;
    }

    next.handshaking = m_flowIndex;
    if (!link.setSettings(next, &error)) {
        refuse(error);
        return;
    }

    // What is saved is read back from the link, not taken from next.
    SerialSettingsStore::save(link.settings(), echo);
    close();
    // The signal gets the speed text as typed and trimmed: "09600" stays as it is, although it
    // parses as 9600.
    emit settingsApplied(link.settings().portName, speed);
}
