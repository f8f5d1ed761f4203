// The module dialogs say on their status line how each command ended.
#include <QLineEdit>
#include <gtest/gtest.h>

#include "config/frm_options.h"
#include "sim/bus.h"
#include "sim/profile_kit.h"
#include "support/sim_bench.h"
#include "support/window_lookup.h"
#include "workbench/status_line.h"

// The dialog's status line is checked after each command once the simulated bus has answered. A
// fault queued on the bus shapes only the next request, so each fault is queued just before the
// click whose outcome it should change.
TEST(DialogOutcome, OptionsDialogTellsHowEachWriteEnded) {
    SimBench b;
    b.bus.add(3, sim::baseProfile(QStringLiteral("test"), QStringLiteral("755678"),
                                  sim::IdBank::Lower, 500, 5));
    b.selectModule(3);
    frmOptions dialog(b.bench);
    dialog.show();
    // Opening the dialog reads the zero mask by itself, so the status line already reports that
    // read before any click.
    b.run(2000);
    EXPECT_EQ(dialog.statusLine()->text(), QStringLiteral("读零点屏蔽值: 成功"));

    ASSERT_TRUE(clickButton(&dialog, QStringLiteral("Command2")));
    b.run(1000);
    EXPECT_EQ(dialog.statusLine()->text(), QStringLiteral("产品量程值写入: 成功"));

    b.bus.queueFault(sim::FaultKind::Exception);
    ASSERT_TRUE(clickButton(&dialog, QStringLiteral("Command5")));
    b.run(1000);
    EXPECT_EQ(dialog.statusLine()->text(), QStringLiteral("零点屏蔽值: 异常 (04 从站设备故障)"));
    EXPECT_EQ(dialog.statusLine()->tone(), StatusLine::Tone::Bad);

    // A bus that stays silent gives the no-reply wording instead of an exception code, still
    // prefixed by the command's own label.
    b.bus.queueFault(sim::FaultKind::Silence);
    ASSERT_TRUE(clickButton(&dialog, QStringLiteral("Command8")));
    b.run(1000);
    EXPECT_EQ(dialog.statusLine()->text(), QStringLiteral("读版本: 无应答"));
}
