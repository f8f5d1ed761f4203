// The floors of the source tree point one way: every #include "..." under src/ reaches its own
// floor or one below (docs/design.md draws them). A climb fails here with the file, the line and
// the two floors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Include targets are resolved against this folder, so every quoted include is written relative to
// src/.
const fs::path kSource = fs::path(QX_SOURCE_DIR) / "src";

// Floors of the workstation, bottom first. The simulator and the wire format stand beside them.
struct Floor {
    // A file may include files on its own level or a lower one.
    int level;
    // The top-level folders under src/ that belong to this level.
    std::set<std::string> folders;
};
// clang-format off
const std::vector<Floor> kFloors = {
    {0, {"workbench"}},
    {1, {"link"}},
    {2, {"records"}},
    {3, {"discovery", "config", "link_windows", "panels", "records_windows"}},
    {4, {"runs"}},
    {5, {"shell", "ctl", "app", "sim_line"}},
};
// clang-format on
constexpr int kTopFloor = 5;

// Inside panels/: the framework's rooms, then the kits and the readings tools, then the panel
// families (any other folder), then the catalog of them all (files of panels/ itself).
int panelsLevel(const std::string& sub) {
    // Example: "panels/ac/ac8_panel.cpp" has sub "ac" and level 2; "panels/panel_catalog.h" has an
    // empty sub and level 3.
    if (sub == "framework") {
        return 0;
    }
    if (sub == "kits" || sub == "readings") {
        return 1;
    }
    return sub.empty() ? 3 : 2;
}

// The files of src/link/ that make the wire format (qxwire), as the build lists them.
std::set<std::string> wireFiles() {
    // Takes the text from "set(QXWIRE_SOURCES" up to the first ')' after it and keeps each src/
    // path without its "src/" prefix. If the file or the list is missing, the set is empty, and
    // the first test then fails its assertion.
    std::ifstream cmake(fs::path(QX_SOURCE_DIR) / "CMakeLists.txt");
    std::stringstream text;
    text << cmake.rdbuf();
    const std::string all = text.str();
    const std::size_t from = all.find("set(QXWIRE_SOURCES");
    std::set<std::string> files;
    if (from == std::string::npos) {
        return files;
    }
    const std::string list = all.substr(from, all.find(')', from) - from);
    const std::regex file(R"(src/([A-Za-z0-9_/]+\.(h|cpp)))");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), file);
         it != std::sregex_iterator(); ++it) {
        files.insert((*it)[1]);
    }
    return files;
}

// panelsLevel stays -1 outside panels/, and so it adds no limit there.
struct Place {
    enum class Kind { Floor, Wire, Simulator, Unknown } kind = Kind::Unknown;
    int level = -1;
    std::string name; // the floor as the message names it
    int panelsLevel = -1;
};

Place placeOf(const std::string& path, const std::set<std::string>& wire) {
    // Checked first, so a file of link/ that belongs to qxwire counts as Wire and not as floor 1.
    if (wire.count(path)) {
        return {Place::Kind::Wire, -1, "the wire format (qxwire)"};
    }
    const std::size_t slash = path.find('/');
    // A file directly under src/ has no slash, so its whole name becomes `top`, which matches no
    // floor and lands on Unknown.
    const std::string top = path.substr(0, slash);
    if (top == "sim") {
        return {Place::Kind::Simulator, -1, "the simulator (sim/)"};
    }
    for (const Floor& floor : kFloors) {
        if (floor.folders.count(top)) {
            Place place{Place::Kind::Floor, floor.level,
                        top + "/ (floor " + std::to_string(floor.level) + ")"};
            if (top == "panels") {
                const std::string rest = path.substr(slash + 1);
                const std::size_t next = rest.find('/');
                // Empty when the file sits directly in panels/; that makes the catalog level.
                const std::string sub = next == std::string::npos ? "" : rest.substr(0, next);
                place.panelsLevel = panelsLevel(sub);
                place.name = sub.empty() ? "panels/" : "panels/" + sub + "/";
            }
            return place;
        }
    }
    return {Place::Kind::Unknown, -1, top + "/ (on no floor)"};
}

// Why `from` may not include `to`; nullopt where it may.
std::optional<std::string> climb(const Place& from, const Place& to) {
    using K = Place::Kind;
    // A folder on no floor fails every include, in either direction, until someone places it on a
    // floor.
    if (from.kind == K::Unknown || to.kind == K::Unknown) {
        return "a folder on no floor: add it to the floors here and in docs/design.md";
    }
    // Any place may include the wire format, the simulator as well; a Wire source therefore
    // reaches the next check only with a target that is not Wire.
    if (to.kind == K::Wire) {
        return std::nullopt;
    }
    if (from.kind == K::Wire) {
        return "the wire format includes only itself";
    }
    if (from.kind == K::Simulator) {
        return to.kind == K::Simulator
                   ? std::nullopt
                   : std::optional<std::string>("the simulator includes only itself and the wire");
    }
    // Example: "link/link.cpp" to "sim/bus.h" is refused (floor 1), while "sim_line/demo_bus.cpp"
    // is allowed (floor 5).
    if (to.kind == K::Simulator) {
        return from.level == kTopFloor
                   ? std::nullopt
                   : std::optional<std::string>(
                         "only the programs on the top floor put the simulator under the line");
    }
    if (to.level > from.level) {
        return "a higher floor";
    }
    // Rooms are compared only when both sides are in panels/, because a target outside it has -1.
    // Example: kits (1) including power (2) is refused.
    if (from.panelsLevel >= 0 && to.panelsLevel > from.panelsLevel) {
        return "a higher room of panels/";
    }
    return std::nullopt;
}

TEST(IncludeFloors, EveryIncludeUnderSrcReachesItsOwnFloorOrOneBelow) {
    const std::set<std::string> wire = wireFiles();
    ASSERT_TRUE(wire.count("link/modbus_frame.h")) << "QXWIRE_SOURCES not found in CMakeLists.txt";
    // Only quoted includes are matched; angle-bracket includes of libraries are ignored.
    const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
    int files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kSource)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) {
            continue;
        }
        ++files;
        const std::string path = entry.path().lexically_relative(kSource).generic_string();
        const Place from = placeOf(path, wire);
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, include)) {
                continue;
            }
            const std::string target = match[1];
            // Skipping a missing target here also stops a mistyped include from showing up as a
            // climb.
            if (!fs::exists(kSource / target)) {
                continue; // a generated file (moc) or one beside the includer
            }
            const Place to = placeOf(target, wire);
            if (const std::optional<std::string> why = climb(from, to)) {
                ADD_FAILURE() << "src/" << path << ":" << number << ": includes \"" << target
                              << "\": " << from.name << " -> " << to.name << ": " << *why;
            }
        }
    }
    // A wrong root would make the loop find almost no files and pass with nothing checked.
    EXPECT_GT(files, 100) << "the source tree was not found at " << kSource;
}

TEST(IncludeFloors, TheRulesTellAClimbFromAStepDown) {
    // A fixed one-file wire set, so these cases do not depend on CMakeLists.txt.
    const std::set<std::string> wire = {"link/modbus_frame.h"};
    const auto allowed = [&](const std::string& from, const std::string& to) {
        return !climb(placeOf(from, wire), placeOf(to, wire)).has_value();
    };
    const struct {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {
        {"panels/power/p.cpp", "link/link.h", true},
        {"link/link.cpp", "panels/framework/window/panel_window.h", false},
        {"link/link.cpp", "sim/bus.h", false},
        {"sim/profiles/a.cpp", "link/modbus_frame.h", true},
        {"sim/profiles/a.cpp", "link/link.h", false},
        {"sim/profiles/a.cpp", "panels/analog_out/lock.h", false},
        {"sim_line/demo_bus.cpp", "sim/bus.h", true},
        {"shell/frm_comm.cpp", "panels/panel_catalog.h", true},
        {"panels/framework/window/panel_window.cpp", "panels/readings/readings_bar.h", false},
        {"panels/framework/window/panel_window.cpp", "panels/framework/poll/poll_timer.h", true},
        {"panels/kits/relay_alarm.cpp", "panels/framework/commands/write_command.h", true},
        {"panels/kits/relay_alarm.cpp", "panels/power/power12_commands.h", false},
        {"panels/ac/ac8_panel.cpp", "panels/power/power_panel.h", true},
        {"panels/ac/ac8_panel.cpp", "panels/panel_catalog.h", false},
        {"records/store.cpp", "panels/framework/window/panel_window.h", false},
        {"runs/runner.cpp", "records/store.h", true},
        {"records_windows/history.cpp", "runs/runner.h", false},
        {"workbench/app_state.cpp", "link/link.h", false},
        {"newfolder/x.cpp", "link/link.h", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(allowed(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
    }
}

} // namespace
