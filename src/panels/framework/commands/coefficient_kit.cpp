/*
 * Builds and drives the coefficient-write controls of a panel from a CoefficientKitDesign. A
 * quantity button writes its code into the command box and enables the write button, and the unity
 * button appends the unity digits to a bare code. The write button reads the box and takes one of
 * two paths. With a bare code it computes the coefficient through VItoverifyhex from the
 * quantity's measured and rated boxes; otherwise it takes the digits typed after the code. The
 * command box text is the state the buttons pass between them. The frame layout, reply count, time
 * limit and dump style come from the design.
 */
#include "panels/framework/commands/coefficient_kit.h"

#include <QGridLayout>
#include <QPushButton>
#include <optional>

#include "link/modbus_frame.h"
#include "panels/framework/commands/coefficient.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/panel_texts.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"
#include "panels/framework/window/selection_buttons.h"
#include "workbench/prompter.h"

namespace {

const QString kWriteButton = QStringLiteral("Comfzjz");
const QString kCoefficientKitPhaseButton = QStringLiteral("ComPhaseAngle");
const QString kPhaseNote = QStringLiteral(
    "相位校准时需注意:电压电流信号必须输入满量程值,精度需控制在0.2级以内,否则会影响相位校准精度!"
    "校准完成后产品测量的功率值与仪器输出的功率值误差不应超过0.3%!");
const QString kBadQuantity = QStringLiteral("请在校验值栏内输入准确的校验值！");
const QString kBadQuantityTitle = QStringLiteral("错误提示");
// Vendor sub code of the coefficient write, used in both frame layouts.
constexpr std::uint8_t kCoefficientSub = 0x1A;

// digits is 4 for Word16 and 6 for Tail24; unity is the coefficient 1.0 at that width.
struct FrameForm {
    int digits; // coefficient digits a typed text carries
    QString unity;
};

FrameForm formOf(CoefficientFrame frame) {
    return frame == CoefficientFrame::Word16 ? FrameForm{4, QStringLiteral("4000")}
                                             : FrameForm{6, QStringLiteral("400000")};
}

// The coefficient bytes of a typed or computed hexadecimal text, `digits` long.
std::optional<QByteArray> coefficientBytes(const QString& hex, int digits) {
    // digits is 4 or 6, so the text splits into whole pairs: 4000 gives 40 00, and 400000 gives 40
    // 00 00.
    if (hex.size() != digits) {
        return std::nullopt;
    }
    QByteArray bytes;
    for (int i = 0; i < digits; i += 2) {
        const auto b = numfmt::parseHex(hex.mid(i, 2), 2);
        if (!b) {
            return std::nullopt;
        }
        bytes.append(static_cast<char>(*b));
    }
    return bytes;
}

} // namespace

namespace coefficient_quantities {

std::vector<CoefficientQuantity> threePhase(const QStringList& voltages,
                                            const QStringList& currents,
                                            const QString& voltageRange,
                                            const QString& currentRange) {
    // The three arrays run in step: index p is phase a, b or c.
    const char* const voltageCodes[] = {"6C", "6F", "72"};
    const char* const currentCodes[] = {"75", "78", "7B"};
    const char* const phases[] = {"a", "b", "c"};
    std::vector<CoefficientQuantity> quantities;
    for (int p = 0; p < 3; ++p) {
        const QString code = QLatin1String(voltageCodes[p]);
        // QStringList::value gives an empty string past the list's end, so a short voltages list
        // leaves a quantity with no measured box, and the computed write then refuses it.
        quantities.push_back({QStringLiteral("Com") + code, u'U' + QLatin1String(phases[p]), code,
                              voltages.value(p), voltageRange});
    }
    for (int p = 0; p < 3; ++p) {
        const QString code = QLatin1String(currentCodes[p]);
        quantities.push_back({QStringLiteral("Com") + code, u'I' + QLatin1String(phases[p]), code,
                              currents.value(p), currentRange});
    }
    return quantities;
}

} // namespace coefficient_quantities

CoefficientKit::CoefficientKit(PanelWindow* panel, CoefficientKitDesign design)
    : QObject(panel), m_panel(panel), m_design(std::move(design)) {}

// Buttons fill row by row. Six buttons in 4 columns from row 0 take (0,0) to (0,3), then (1,0) and
// (1,1), and the return is 0 + (6 + 3) / 4 = 2.
int CoefficientKit::addQuantityButtons(QWidget* parent, QGridLayout* grid, int columns, int row) {
    int i = 0;
    auto* selection = new SelectionButtons(m_panel, m_design.commandBox);
    for (const CoefficientQuantity& q : m_design.quantities) {
        QPushButton* button = widgets::button(parent, q.button, q.caption);
        connect(button, &QPushButton::clicked, this, [this, q] { choose(q); });
        selection->add(button, q.code);
        grid->addWidget(button, row + i / columns, i % columns);
        ++i;
    }
    return row + (i + columns - 1) / columns;
}

QPushButton* CoefficientKit::unityButton(QWidget* parent) {
    QPushButton* button = widgets::button(parent, QStringLiteral("Com40"), m_design.unityCaption);
    connect(button, &QPushButton::clicked, this, &CoefficientKit::appendUnity);
    return button;
}

QPushButton* CoefficientKit::writeButton(QWidget* parent) {
    QPushButton* button = widgets::button(parent, kWriteButton, QStringLiteral("单路校正"));
    connect(button, &QPushButton::clicked, this, &CoefficientKit::write);
    return button;
}

QPushButton* CoefficientKit::phaseChoiceButton(QWidget* parent) {
    QPushButton* button = widgets::button(parent, QStringLiteral("ComN"), QStringLiteral("相位"));
    connect(button, &QPushButton::clicked, this, &CoefficientKit::choosePhase);
    return button;
}

void CoefficientKit::choosePhase() {
    // Only a quantity button, through choose, enables the write button again.
    if (QWidget* w = m_panel->control(kWriteButton)) {
        w->setEnabled(false);
    }
    // A panel without phase calibration only gets the note.
    if (QWidget* phase = m_panel->control(kCoefficientKitPhaseButton)) {
        phase->setEnabled(true);
    }
    if (EchoBox* echo = m_panel->echo()) {
        echo->setText(kPhaseNote);
    }
}

void CoefficientKit::leaveDebug() {
    if (QWidget* w = m_panel->control(kWriteButton)) {
        w->setEnabled(false);
    }
}

void CoefficientKit::choose(const CoefficientQuantity& quantity) {
    // The box gets the bare code, so the next write computes the coefficient unless digits are
    // typed or appended after it.
    m_panel->setTextOf(m_design.commandBox, quantity.code);
    if (QWidget* w = m_panel->control(kWriteButton)) {
        w->setEnabled(true);
    }
    for (const QString& name : m_design.disabledByQuantity) {
        if (QWidget* w = m_panel->control(name)) {
            w->setEnabled(false);
        }
    }
}

void CoefficientKit::appendUnity() {
    const QString text = m_panel->textOf(m_design.commandBox);
    const QString unity = formOf(m_design.frame).unity;
    // Only a bare two-character code takes the unity. With Word16, 6C becomes 6C4000; a second
    // press finds six characters and only warns. The unity text comes from the frame form, not
    // from unityCaption.
    if (text.size() != 2) {
        Prompter::instance().inform(QStringLiteral("文本框中字符有错或已经输入“%1”！").arg(unity),
                                    panel_text::kInputTitle);
        return;
    }
    m_panel->setTextOf(m_design.commandBox, text + unity);
}

// The comparison ignores case, so a typed 6c finds the button giving 6C; the first match in design
// order wins.
const CoefficientQuantity* CoefficientKit::quantityOf(const QString& code, bool measured) const {
    for (const CoefficientQuantity& q : m_design.quantities) {
        if ((!measured || !q.measured.isEmpty()) &&
            code.compare(q.code, Qt::CaseInsensitive) == 0) {
            return &q;
        }
    }
    return nullptr;
}

void CoefficientKit::write() {
    const FrameForm form = formOf(m_design.frame);
    const QString text = m_panel->textOf(m_design.commandBox).trimmed();
    // A typed coefficient needs no measured box; a computed one does.
    const CoefficientQuantity* quantity = quantityOf(text.left(2), text.size() == 2);
    const auto refuse = [] {
        Prompter::instance().inform(kBadQuantity, kBadQuantityTitle, Prompter::Icon::Critical);
    };
    // Only a quantity code goes into the command byte: a channel number or other text would
    // calibrate something the technician did not choose.
    if ((text.size() != 2 && text.size() != 2 + form.digits) || !quantity) {
        refuse();
        return;
    }
    std::optional<QByteArray> bytes;
    if (text.size() == 2) {
        // VItoverifyhex shows its own questions and messages. "0" covers an abandoned question, a
        // reading within accuracy and a ratio with no coefficient, and in each case nothing is
        // sent.
        const QString coefficient =
            VItoverifyhex(m_panel->numberIn(quantity->measured), m_panel->numberIn(quantity->rated),
                          Prompter::instance());
        if (coefficient == QStringLiteral("0")) {
            return;
        }
        // Six digits with leading zeros, so a ratio below 0.25 is not read four times too large.
        const QString six = coefficient.rightJustified(6, QLatin1Char('0'));
        // Word16 keeps the top four digits and Tail24 all six: measured equal to rated gives
        // 400000, which sends 40 00 or 40 00 00.
        bytes = coefficientBytes(six.left(form.digits), form.digits);
    } else {
        // A typed text must carry exactly form.digits after the code; with Word16, 6C40C6 sends 40
        // C6.
        bytes = coefficientBytes(text.mid(2), form.digits);
        if (bytes) {
            // The eight-character texts are read in lower case and leave the code that way.
            m_panel->setTextOf(m_design.commandBox, m_design.frame == CoefficientFrame::Tail24
                                                        ? text.left(2).toLower()
                                                        : text.left(2));
        }
    }
    if (!bytes) {
        refuse();
        return;
    }
    // The code byte is the two characters read as hex, so 6C gives 0x6C; quantityOf has already
    // matched them to a button.
    const auto code = static_cast<std::uint8_t>(*numfmt::parseHex(text.left(2), 2));
    ExchangeRequest request;
    if (m_design.frame == CoefficientFrame::Word16) {
        request.frame = modbus::vendor(m_panel->address(), kCoefficientSub, code,
                                       static_cast<std::uint8_t>(bytes->at(0)),
                                       static_cast<std::uint8_t>(bytes->at(1)));
    } else {
        // Tail24 puts the four head bytes together here so that closedWithTail can add the CRC and
        // then the three coefficient bytes.
        QByteArray head;
        for (const int b :
             {int{m_panel->address()}, int{modbus::kVendor}, int{kCoefficientSub}, int{code}}) {
            head.append(static_cast<char>(b));
        }
        request.frame = modbus::closedWithTail(head, *bytes);
    }
    request.awaited = m_design.awaited;
    request.timeoutMs = m_design.timeoutMs;
    request.test = LengthTest::NotEmpty;
    const DumpStyle style = m_design.dump;
    // The echo pointer, dump style and awaited count are copied into the callback, which shows the
    // reply even when it is empty.
    m_panel->submit(request, [echo = m_panel->echo(), style,
                              awaited = request.awaited](const ExchangeResult& result) {
        if (echo) {
            echo->showReply(result.reply, awaited, style);
        }
    });
}
