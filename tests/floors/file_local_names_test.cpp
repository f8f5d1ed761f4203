// The library and the simulator compile in unity batches: a batch is one translation unit, so a
// file's anonymous namespace is shared with the files batched beside it. Two files that keep a
// file-local name of the same spelling compile today only if they land in different batches,
// and fail the day a new file shifts the batches. This check fails at once instead, naming the
// name and both files, whatever the batches are.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kSourceRoot = fs::path(QX_SOURCE_DIR) / "src";

// The unity target a file of src/ compiles in: the simulator's engine, the programs' own entry
// points (each alone), or the workstation's library.
std::string unityTargetOf(const std::string& relative) {
    if (relative.starts_with("sim/")) {
        return relative == "sim/main.cpp" ? std::string() : "qxsimlib";
    }
    if (relative.starts_with("ctl/") || relative.starts_with("app/")) {
        return {};
    }
    return "qxcore";
}

// The names a file declares at the top level of its anonymous namespaces: functions, variables,
// constants and types, as they are written in this tree (one declaration starting a line).
std::set<std::string> fileLocalNames(const fs::path& file) {
    static const std::regex declared(
        R"(^(?:inline\s+|static\s+)?(?:const\s+|constexpr\s+)*(?:[\w:]+(?:<[^;()]*?>)?[\s*&]+)+(\w+)\s*[({=\[])");
    static const std::regex typeDeclared(R"(^(?:struct|class|enum(?:\s+class)?)\s+(\w+))");
    static const std::regex alias(R"(^using\s+(\w+)\s*=)");
    std::ifstream in(file);
    std::set<std::string> names;
    bool inAnonymous = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("namespace {")) {
            inAnonymous = true;
            continue;
        }
        if (inAnonymous && line.starts_with("} // namespace")) {
            inAnonymous = false;
            continue;
        }
        if (!inAnonymous || line.empty() || line[0] == ' ' || line[0] == '}' || line[0] == '#' ||
            line[0] == '/') {
            continue;
        }
        std::smatch m;
        if (std::regex_search(line, m, typeDeclared) || std::regex_search(line, m, alias) ||
            (!line.starts_with("using ") && std::regex_search(line, m, declared))) {
            names.insert(m[1]);
        }
    }
    return names;
}

TEST(FileLocalNames, NoTwoFilesOfAUnityTargetShareOne) {
    std::map<std::pair<std::string, std::string>, std::string> firstHolder;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceRoot)) {
        if (entry.path().extension() != ".cpp") {
            continue;
        }
        const std::string relative = fs::relative(entry.path(), kSourceRoot).generic_string();
        const std::string target = unityTargetOf(relative);
        if (target.empty()) {
            continue;
        }
        ++files;
        for (const std::string& name : fileLocalNames(entry.path())) {
            const auto [known, fresh] = firstHolder.try_emplace({target, name}, relative);
            EXPECT_TRUE(fresh) << name << " is file-local in both " << known->second << " and "
                               << relative << ": name it after its file";
        }
    }
    EXPECT_GT(files, 100) << "the source tree was not found at " << kSourceRoot;
}

} // namespace
