/*
 * Builds the panel from channel24's shared definition, design and single read block, then opens
 * it.
 */
#include "panels/ac/ac24_panel.h"

const QString Ac24Panel::kTitle = QStringLiteral("QX-75379 12路/24路产品测试窗口");

Ac24Panel::Ac24Panel(Workbench& bench)
    : ChannelPanel(bench, channel24::definition(QStringLiteral("Ac24Panel"), kTitle),
                   channel24::design()) {
    addBlock(channel24::block());
    open();
}
