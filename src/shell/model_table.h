#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Which test panel belongs to a module's model code. The code alone decides; the comparison is
// exact (whole code, case-sensitive, no trimming) and a code in no row opens the fallback.
inline constexpr char kFallbackPanel[] = "Meter3pAlarmPanel";

struct ModelRow {
    QString panel;
    QStringList codes;
};

// The dispatch table, one row per panel that a model code reaches.
const std::vector<ModelRow>& modelTable();

// The panel name for a model code, kFallbackPanel when no row holds it.
QString panelForModel(const QString& modelCode);

struct PanelTitle {
    QString panel;
    QString title; // the window caption; empty where the window has none
};

// Every test panel with its window caption, including those no model code reaches, so a menu
// can open any panel by its title.
const std::vector<PanelTitle>& panelTitles();

// The caption of a panel, empty for an unknown name or a window without caption.
QString panelTitle(const QString& panel);

// The families the panel menu groups panels by, in menu order: "交流", "功率", "直流", "温度",
// "电阻", "报警", "模拟量输出", "电池巡检", "高频".
const QStringList& panelFamilies();
QString panelFamily(const QString& panel);
// The model codes that open a panel; empty for a panel no code reaches.
QStringList modelCodesOf(const QString& panel);
// The panel menu's entry: caption and model codes, never the class name.
QString panelMenuText(const PanelTitle& entry);
