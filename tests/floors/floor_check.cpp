// floor_check.cpp: the house rule of the source tree, checked: every file includes only headers
// of its own floor or of a floor below it, and no two modules include each other, directly or
// around a circle.
//
// A module is a header with its source (board/canvas/pen.hpp and pen.cpp). The floors are the
// table below, lowest first; the settings and repair programs stand on the shared floors beside
// the board and never include a file of the board or of each other. Run with the source folder;
// it names every fault and fails, or says nothing and passes.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One floor: its folders, its height, and the program it belongs to (empty: shared by all three).
struct Floor {
    std::string_view name;
    int height = 0;
    std::string_view program;
    std::vector<std::string_view> folders;
};

// The floor table: the one place that says which folder stands on which floor.
const std::vector<Floor> floors = {
    {"platform", 0, "", {"platform/"}},
    {"kit", 1, "", {"kit/", "assets/"}},
    {"the programs' shared contract", 2, "", {"contract/"}},
    {"the board's records", 3, "board", {"board/records/"}},
    {"the board's services", 4, "board", {"board/services/"}},
    {"the board's features", 5, "board", {"board/canvas/", "board/toolbar/", "board/update/"}},
    {"the board program", 6, "board", {"board/program/"}},
    {"the settings program", 3, "settings", {"settings/"}},
    {"the repair program", 3, "repair", {"repair/"}},
};

const Floor* floorOf(std::string_view path) {
    for (const Floor& floor : floors)
        for (std::string_view folder : floor.folders)
            if (path.starts_with(folder)) return &floor;
    return nullptr;
}

// A file may include a header of its own floor, of a lower shared floor, or of a lower floor of
// its own program.
bool mayInclude(const Floor& from, const Floor& to) {
    if (&from == &to) return true;
    if (!to.program.empty() && to.program != from.program) return false;
    return to.height < from.height;
}

std::string moduleOf(const std::string& path) {
    return path.substr(0, path.rfind('.'));
}

struct Include {
    std::string file;
    int line = 0;
    std::string header;
};

// Every `#include "..."` of the file that names a file of the tree.
std::vector<Include> includesOf(const std::filesystem::path& root, const std::string& file) {
    std::vector<Include> found;
    std::ifstream in(root / file);
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        constexpr std::string_view directive = "#include \"";
        if (!text.starts_with(directive)) continue;
        const std::size_t end = text.find('"', directive.size());
        if (end == std::string::npos) continue;
        std::string header = text.substr(directive.size(), end - directive.size());
        if (std::filesystem::is_regular_file(root / header)) found.push_back({file, line, std::move(header)});
    }
    return found;
}

// The modules that stand in a circle of includes: the strongly connected parts of the graph
// with more than one module (Tarjan's algorithm).
struct Circles {
    const std::map<std::string, std::set<std::string>>& edges;
    std::map<std::string, int> index;
    std::map<std::string, int> low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::vector<std::string>> found;
    int next = 0;

    void visit(const std::string& module) {
        index[module] = low[module] = next++;
        stack.push_back(module);
        onStack.insert(module);
        if (const auto out = edges.find(module); out != edges.end()) {
            for (const std::string& to : out->second) {
                if (!index.contains(to)) {
                    visit(to);
                    low[module] = std::min(low[module], low[to]);
                } else if (onStack.contains(to)) {
                    low[module] = std::min(low[module], index[to]);
                }
            }
        }
        if (low[module] != index[module]) return;
        std::vector<std::string> part;
        std::string member;
        do {
            member = stack.back();
            stack.pop_back();
            onStack.erase(member);
            part.push_back(member);
        } while (member != module);
        if (part.size() > 1) {
            std::sort(part.begin(), part.end());
            found.push_back(std::move(part));
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: floor_check SOURCE_FOLDER\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];

    std::vector<std::string> files;
    for (const Floor& floor : floors) {
        for (std::string_view folder : floor.folders) {
            if (!std::filesystem::is_directory(root / folder)) continue;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
                const std::string extension = entry.path().extension().string();
                if (entry.is_regular_file() && (extension == ".hpp" || extension == ".cpp"))
                    files.push_back(entry.path().lexically_relative(root).generic_string());
            }
        }
    }
    std::sort(files.begin(), files.end());

    int faults = 0;
    std::map<std::string, std::set<std::string>> edges;
    for (const std::string& file : files) {
        const Floor& own = *floorOf(file);
        for (const Include& include : includesOf(root, file)) {
            const Floor* floor = floorOf(include.header);
            if (floor == nullptr) continue;
            if (!mayInclude(own, *floor)) {
                std::printf("%s:%d: includes %s, a header of %s, which %s may not include\n",
                            include.file.c_str(), include.line, include.header.c_str(),
                            std::string(floor->name).c_str(), std::string(own.name).c_str());
                ++faults;
            }
            const std::string from = moduleOf(file);
            const std::string to = moduleOf(include.header);
            if (from != to) edges[from].insert(to);
        }
    }

    Circles circles{edges, {}, {}, {}, {}, {}, 0};
    for (const auto& [module, out] : edges)
        if (!circles.index.contains(module)) circles.visit(module);
    for (const std::vector<std::string>& part : circles.found) {
        std::printf("a circle of includes:");
        for (const std::string& module : part)
            std::printf(" %s", module.c_str());
        std::printf("\n");
        ++faults;
    }
    return faults == 0 ? 0 : 1;
}
