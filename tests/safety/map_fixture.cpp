#include "tests/safety/map_fixture.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

namespace quiltera::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device random;
    root_ = fs::temp_directory_path() / ("quiltera-safety-" + std::to_string(random()));
    fs::create_directories(root_);
}

TempDir::~TempDir() {
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(root_, ignored)) {
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(root_, ignored);
}

void WriteFile(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("fixture: can't write " + file.string());
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("fixture: can't read " + file.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string LayerBytes(int id) {
    std::string bytes(24, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xB0 + i);
    bytes[8] = static_cast<char>(id & 0xFF);
    bytes[9] = static_cast<char>(id >> 8);
    return bytes;
}

int LayerIdOf(const std::string& bytes) {
    return static_cast<unsigned char>(bytes.at(8)) + 256 * static_cast<unsigned char>(bytes.at(9));
}

void MakeReadOnly(const fs::path& file) {
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

Tree TreeOf(const fs::path& root) {
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) tree[RelativeKey(entry.path(), root)] = ReadFile(entry.path());
    }
    return tree;
}

void ResetTree(const fs::path& root, const Tree& tree) {
    for (const auto& [key, bytes] : TreeOf(root)) {
        if (!tree.count(key)) fs::remove(root / key);
    }
    for (const auto& [key, bytes] : tree) WriteFile(root / key, bytes);
}

std::string RelativeKey(const fs::path& file, const fs::path& root) {
    return fs::relative(file, root).generic_string();
}

namespace {

std::string Text(const std::vector<std::string>& lines, const char* end = "\r\n") {
    std::string bytes;
    for (const auto& line : lines) bytes += line + end;
    return bytes;
}

std::string ExportCfg(const std::string& name, int lay, const char* end) {
    return Text({"[LAYERS]", "NUMBER=2", "0=" + name + "1 Roads 1 2", "1=" + name + "2 " + name +
                 "Rivers 3 4", "[GROUPS]", "NUMBER=1", "0=Water", "[POI]", "ICONS=" + name,
                 "SIZE=2", "CAT_NUMBER=1", "0=Cities ," + std::to_string(lay), "[COLORS4BITS]",
                 "LAY_COLOR=1 0 12 3"},
                end);
}

}  // namespace

MapFixture::MapFixture() {
    const fs::path maps = Root();
    WriteFile(maps / "main" / "map.ini",
              Text({"[VERSION]", "V=3", "", "[ADD_MAPS_REF]", "0=\\old\\map.ini", "", "[END]"}));
    WriteFile(maps / "main" / "export.cfg", Text({"[LAYERS]", "NUMBER=0"}));
    int id = 40;
    for (const char* name : {"a", "b", "c"}) {
        const char* end = std::string_view(name) == "a" ? "\n" : "\r\n";
        WriteFile(maps / name / "map.ini", Text({"[VERSION]", std::string("V=") + name}, end));
        WriteFile(maps / name / "export.cfg", ExportCfg(name, id, end));
        if (std::string_view(name) != "c") WriteFile(maps / name / "basemap.ini", "old basemap\r\n");
        WriteFile(maps / name / "roads.lay", LayerBytes(id));
        WriteFile(maps / name / "rivers.lay", LayerBytes(id + 7));
        id += 100;
    }
    main = Dir("main");
}

std::string MapFixture::Dir(std::string_view name) const {
    const auto text = (Root() / name).u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace quiltera::testing
