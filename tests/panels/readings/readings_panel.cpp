/*
 * Defines the small test panel and builds its window. readingsDefinition describes two read
 * blocks: registers 0 and 1 feed Text3(1) and Text3(2), and register 0x10 feeds Text3(3), scaled
 * by the range in Text1. The constructor lays out boxes with those same control names, adds a
 * write button, and then opens the window. setReadingsRegisters gives a simulated module the
 * values the tests expect to read.
 */
#include "readings_panel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/modbus_frame.h"
#include "panels/framework/window/panel_widgets.h"
#include "sim/module.h"

namespace {

// reg is a 1-based position within the block, not an address: field(1) in the block at 0x0000
// reads register 0 (11 in the tests), and field(1) in the block at 0x10 reads register 0x10.
Field field(int reg, const QString& box) {
    Field f;
    f.reg = reg;
    f.form = RegisterForm::Unsigned;
    f.box = box;
    return f;
}

PanelDefinition readingsDefinition() {
    PanelDefinition d;
    d.name = QStringLiteral("ReadingsPanel");
    d.title = QStringLiteral("读数面板");
    d.debugControls = {QStringLiteral("Command8")};
    ReadBlock first;
    first.start = 0x0000;
    first.count = 2;
    // With Continue, a failed first block still lets the second block be read on the same tick.
    // The second block keeps the default.
    first.onFail = OnFail::Continue;
    first.fields = {field(1, QStringLiteral("Text3(1)")), field(2, QStringLiteral("Text3(2)"))};
    ReadBlock second;
    second.start = 0x0010;
    second.count = 1;
    Field amps = field(1, QStringLiteral("Text3(3)"));
    // The current is scaled by the range box Text1: register 10000 with range 5 reads "5".
    amps.scale = Scale::range();
    amps.range = QStringLiteral("Text1");
    second.fields = {amps};
    d.blocks = {first, second};
    return d;
}

} // namespace

ReadingsPanel::ReadingsPanel(Workbench& bench) : PanelWindow(bench, readingsDefinition()) {
    QVBoxLayout* page = pageLayout();
    page->addWidget(counterFrame());
    page->addWidget(modeFrame());
    // The grid lists Text3(2) before Text3(1), and that order sets the field order in the poll's
    // readings and in the recorded columns.
    page->addWidget(widgets::boxGrid(this, QStringLiteral("Frame4"), QString(),
                                     {{QStringLiteral("Text3(2)"), QStringLiteral("第二路:"), {}},
                                      {QStringLiteral("Text3(1)"), QStringLiteral("第一路:"), {}}},
                                     2));
    auto* row = new QHBoxLayout;
    row->addWidget(widgets::caption(this, QStringLiteral("电流：")));
    row->addWidget(widgets::lineEdit(this, QStringLiteral("Text3(3)")));
    row->addWidget(widgets::caption(this, QStringLiteral("量程")));
    // Text1 starts at "5", the range in A that the current is scaled with.
    row->addWidget(widgets::lineEdit(this, QStringLiteral("Text1"), QStringLiteral("5")));
    row->addWidget(widgets::caption(this, QStringLiteral("A")));
    page->addLayout(row);
    QPushButton* write =
        widgets::button(this, QStringLiteral("Command8"), QStringLiteral("写参数"));
    page->addWidget(write);
    // The handler ignores the result. The tests still see an outcome, captioned with this button's
    // text, through commandDone.
    connect(write, &QPushButton::clicked, this, [this] {
        ExchangeRequest request;
        request.frame = modbus::writeRegister(address(), 0x0020, 7);
        request.awaited = 8;
        submit(request, [](const ExchangeResult&) {});
    });
    open();
}

// Register 0x20 starts at 0, so a later write of 7 there is visible.
void setReadingsRegisters(sim::Module& module) {
    module.setReg(0x0000, 11);
    module.setReg(0x0001, 22);
    module.setReg(0x0010, 10000);
    module.setReg(0x0020, 0);
}
