/*
 * Maps module model codes to test panels and gives each panel its title, family and menu text. Two
 * tables are built once on first use and returned by reference: modelTable lists codes per panel,
 * and panelTitles lists titles, including panels with no codes. A panel's family comes from a
 * fixed list of name prefixes. panelMenuText joins the title and the panel's codes into one label.
 */
#include "shell/model_table.h"

const std::vector<ModelRow>& modelTable() {
    // A function-local static, built once on first call, so the returned reference stays valid for
    // the life of the program.
    static const std::vector<ModelRow> rows = {
        {"AlarmControl24Panel", {"H75371", "H75831"}},
        {"Power12BPanel", {"H75897", "H75517"}},
        {"AlarmControl6Panel", {"755128", "755129"}},
        {"Power12APanel", {"75837A", "75897A"}},
        {"Power12DPanel", {"75677A"}},
        {"Ac24HPanel", {"65379H", "75379H", "75373H", "75373W", "75378H"}},
        {"Power12CPanel", {"H75377", "753773", "78577J"}},
        {"Meter3p3wPanel", {"759897", "759887"}},
        {"Meter1pAlarmPanel", {"758885", "753988", "753987", "7539A8"}},
        {"DcIso12DPanel", {"77839D", "77833D", "77838D", "778398", "778338", "778388"}},
        {"DcIso12Panel", {"978386", "978388"}},
        {"Dc16Panel", {"778135", "778185", "778195", "778198", "778188", "778138"}},
        {"Ac24Panel", {"753798", "753793", "758138", "75833A", "758338", "733788"}},
        {"DcMeterPanel",
         {"QMRV", "733988", "7339A8", "733987", "738887", "738387", "735399", "735389"}},
        {"Dc32Panel", {"739388", "739338", "739398", "789388", "789338", "789398"}},
        {"DcPower4Panel", {"77579D", "775778", "775788", "775798", "775738"}},
        {"Power3chPanel", {"775198"}},
        {"DcPower8Panel", {"775278", "775288", "775238", "775298"}},
        {"HighFreqPanel", {"975288", "975283", "975289", "975287"}},
        {"DcIso24Panel", {"773788", "773798", "77379G", "77373A"}},
        {"DcIso24APanel", {"77389A"}},
        {"Ac6Panel", {"755138", "755188", "755198"}},
        {"Meter3pPanel", {"755193", "755978"}},
        {"AcHarmonic6Panel", {"755199", "755189", "755139", "255199", "255189", "255139"}},
        {"Ac8Panel", {"75529H", "755288", "755238", "755298", "75517H", "75519H"}},
        {"Ac16APanel", {"75817A", "75813A"}},
        {"Ac16Panel", {"758188", "758198", "75819H"}},
        {"Safety3pPanel", {"7573B7", "7573B8", "757387", "7593B7", "7593B8", "759387"}},
        {"Power3pLoop4Panel", {"757878", "65787H", "75787H"}},
        {"PowerMulti12Panel", {"758328"}},
        {"Power3pLoopPanel", {"756328", "756728", "756708"}},
        {"DcMeterHPanel", {"7339H8", "7388H8"}},
        {"Ac14Panel", {"758798"}},
        {"Power7Panel", {"755678"}},
        {"AnalogOut10Panel", {"H03858", "H03853", "H03859", "H03857"}},
        {"ThermocouplePanel", {"QT52TC", "QT81TC"}},
        {"ThermocoupleIPanel", {"QT52TI"}},
        {"RtdPanel", {"QT52PT", "T52NTC", "QT81PT"}},
        {"ResistanceBPanel", {"QT52R", "QT52RB", "QT52RP", "QT57RI"}},
        {"ResistancePanel", {"QT81R"}},
        {"BatteryMonitorPanel", {"793798"}},
    };
    return rows;
}

QString panelForModel(const QString& modelCode) {
    for (const ModelRow& row : modelTable()) {
        // The match is exact and case-sensitive, and the first row holding a code wins. For
        // example, "755193" gives "Meter3pPanel".
        if (row.codes.contains(modelCode, Qt::CaseSensitive)) {
            return row.panel;
        }
    }
    // An empty or unlisted code falls back to kFallbackPanel.
    return QString::fromLatin1(kFallbackPanel);
}

const std::vector<PanelTitle>& panelTitles() {
    // Holds more panels than modelTable. The last three have titles but no model codes, so they
    // can be opened from the menu but are never chosen by model.
    static const std::vector<PanelTitle> titles = {
        {"AlarmControl24Panel",
         "QX-75371/75370/73370/73371 24路采集报警控制模块测试-Korvel测试软件"},
        {"Power12BPanel", "QX-75897 12路单相功率产品测试窗口"},
        {"AlarmControl6Panel", "QX-75512 6路采集报警控制模块测试-Korvel测试软件"},
        {"Power12APanel", "QX-75837A 12路单相功率产品测试窗口"},
        {"Power12DPanel", "QX-75677A 12路单相功率产品测试窗口"},
        {"Ac24HPanel", "QX-75378H/75373H/75378H 12路/24路交流产品测试窗口"},
        {"Power12CPanel", "QX-75377 12路单相功率产品测试窗口"},
        {"Meter3p3wPanel", "7598产品测试窗口"},
        {"Meter1pAlarmPanel", "QX-7539/7588/7583产品测试窗口"},
        {"DcIso12DPanel", "QX-7783 12路全隔离直流产品测试窗口"},
        {"DcIso12Panel", "QX-9783 12路全隔离直流产品测试窗口"},
        {"Dc16Panel", "QX-7781 16路直流产品测试窗口"},
        {"Ac24Panel", "QX-75379 12路/24路产品测试窗口"},
        {"DcMeterPanel", "7339/7388/7383产品测试窗口"},
        {"Dc32Panel", "QX-73938/73933/73939 32路直流产品测试－Korvel"},
        {"DcPower4Panel", "QX-77577/77578/77573 4路单相直流功率产品测试－Korvel"},
        {"Power3chPanel", "77519产品测试窗口"},
        {"DcPower8Panel", "QX-77527/77528/77523 8路单相直流功率产品测试－Korvel"},
        {"HighFreqPanel", "QX-97523/97528/97529 8路高频采集器产品测试－Korvel"},
        {"DcIso24Panel", "QX-77378/77373/77379 24路全隔离直流产品测试窗口"},
        {"DcIso24APanel", "QX-77353A/77853A/77389A/75373A 24路/10直流全隔离产品测试窗口"},
        {"Ac6Panel", "QX-75518/75513/75519 6路交流采集模块产品测试窗口"},
        {"Meter3pPanel", "75597产品测试窗口"},
        {"AcHarmonic6Panel", "75519H 6路谐波型产品测试窗口"},
        {"Ac8Panel", "QX-75529 8路交流产品测试窗口"},
        {"Ac16APanel", "QX-75813A 16路交流产品测试窗口"},
        {"Ac16Panel", "QX-75819 16路交流产品测试窗口"},
        {"Safety3pPanel", "QX-7573 三相用电安全产品测试窗口"},
        {"Power3pLoop4Panel", "QX-75787 4回路三相组合功率采集器测试窗口"},
        {"PowerMulti12Panel", "QX-75512/75832 多功能6路/12路单相功率产品测试窗口"},
        {"Power3pLoopPanel", "QX-75677/75637   2路/4回路三相功率产品测试窗口"},
        {"DcMeterHPanel", ""},
        {"Ac14Panel", "QX-75879 14路产品测试窗口"},
        {"Power7Panel", "QX-75567 7路单相功率产品测试窗口"},
        {"AnalogOut10Panel", "QX-03858/03853/03859/03857 10路DA输出模块测试软件－Korvel"},
        {"ThermocouplePanel", "8路/16路热电偶温度采集模块产品测试窗口"},
        {"ThermocoupleIPanel", "8路/16路热电偶温度采集模块产品测试窗口"},
        {"RtdPanel", "8路/16路热电阻温度采集模块产品测试窗口"},
        {"ResistanceBPanel", "新 8路/16路电阻值采集模块产品测试窗口"},
        {"ResistancePanel", "8路/16路电阻值采集模块产品测试窗口"},
        {"BatteryMonitorPanel", "QX-79379 24路电池巡检仪测试窗口"},
        {"Meter3pAlarmPanel", "7578产品测试窗口"},
        {"Ac24QuickPanel", "Korvel测试软件-75373/75833/75379/75378/75838/73378/73373/73838/73833"},
        {"DcMeter2Panel", "7339/7388/7383产品测试窗口"},
    };
    return titles;
}

QString panelTitle(const QString& panel) {
    for (const PanelTitle& entry : panelTitles()) {
        if (entry.panel == panel) {
            return entry.title;
        }
    }
    // An unknown panel gets an empty title, and callers then fall back to the panel name or a
    // family-based text.
    return {};
}

namespace {

struct FamilyPrefix {
    const char* prefix;
    const char* family;
};

// By the start of the panel's name; the first match wins.
const FamilyPrefix kFamilyPrefixes[] = {
    {"AlarmControl", "报警"},
    {"AnalogOut", "模拟量输出"},
    {"BatteryMonitor", "电池巡检"},
    {"HighFreq", "高频"},
    {"Ac", "交流"},
    {"Power", "功率"},
    {"Meter", "功率"},
    {"Safety", "功率"},
    {"Dc", "直流"},
    {"Thermocouple", "温度"},
    {"Rtd", "温度"},
    {"Resistance", "电阻"},
};

} // namespace

// Sets the order of the submenus in the main window's panel menu. Several prefixes share one
// family name here.
const QStringList& panelFamilies() {
    static const QStringList families = {
        QStringLiteral("交流"),       QStringLiteral("功率"),     QStringLiteral("直流"),
        QStringLiteral("温度"),       QStringLiteral("电阻"),     QStringLiteral("报警"),
        QStringLiteral("模拟量输出"), QStringLiteral("电池巡检"), QStringLiteral("高频"),
    };
    return families;
}

QString panelFamily(const QString& panel) {
    for (const FamilyPrefix& f : kFamilyPrefixes) {
        if (panel.startsWith(QLatin1String(f.prefix))) {
            return QString::fromUtf8(f.family);
        }
    }
    // A name matching no prefix has no family and never appears under any submenu.
    return {};
}

QStringList modelCodesOf(const QString& panel) {
    for (const ModelRow& row : modelTable()) {
        if (row.panel == panel) {
            return row.codes;
        }
    }
    return {};
}

QString panelMenuText(const PanelTitle& entry) {
    // An empty title is replaced by the family plus a fixed text. For example, "DcMeterHPanel"
    // matches the "Dc" prefix and becomes "直流产品测试窗口 [7339H8, 7388H8]".
    const QString title = entry.title.isEmpty()
                              ? panelFamily(entry.panel) + QStringLiteral("产品测试窗口")
                              : entry.title;
    QString codes = modelCodesOf(entry.panel).join(QStringLiteral(", "));
    // The fallback panel lists "other models" instead of its own codes. A panel with no codes,
    // such as "Ac24QuickPanel", shows "无对应型号".
    if (entry.panel == QLatin1String(kFallbackPanel)) {
        codes = QStringLiteral("其他型号");
    } else if (codes.isEmpty()) {
        codes = QStringLiteral("无对应型号");
    }
    return QStringLiteral("%1 [%2]").arg(title, codes);
}
