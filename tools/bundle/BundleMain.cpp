// spike-bundle: the build side of the game's asset bundles.
//   spike-bundle pack FOLDER OUT.u3d       every file below FOLDER, by its path there
//   spike-bundle list BUNDLE.u3d           the files a bundle holds (protected or not)
//   spike-bundle protect IN OUT            the marker and the masked bytes (IN already protected: copied as is)
//   spike-bundle unprotect IN OUT          the bundle bytes again (IN not protected: copied as is)
// --mask N (0..255, decimal or 0x hex) before the command uses another mask than the game's default;
// the game must then run with the same value in its setting bundleMask.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "game/resources/SystemManager.h"
#include "game/resources/TXTFileLoader.h"
#include "platform/assets/ResourcePack.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

int usage() {
    std::cerr << "usage: spike-bundle [--mask N] pack FOLDER OUT | list BUNDLE | protect IN OUT | unprotect IN OUT\n";
    return 2;
}

bool readAll(const std::string& path, Bytes& out) {
    std::string why;
    if (Engine::TXTFileLoader::readBytes(path, platform::ResourcePack::kMaxBytes + 4, out, why)) return true;
    std::cerr << "spike-bundle: cannot read " << path << ": " << why << "\n";
    return false;
}

bool writeAll(const std::string& path, const Bytes& bytes) {
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::cerr << "spike-bundle: cannot write " << path << "\n";
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) std::cerr << "spike-bundle: cannot write " << path << ": " << ec.message() << "\n";
    return !ec;
}

bool isProtected(const Bytes& b) {
    const auto sign = Engine::SystemManager::m_EncryptSign;
    return b.size() >= sign.size() && std::equal(sign.begin(), sign.end(), b.begin());
}

int pack(const std::string& folder, const std::string& out) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        Bytes bytes;
        if (!readAll(it->path().string(), bytes)) return 1;
        files[fs::relative(it->path(), folder, ec).generic_string()] = std::string(bytes.begin(), bytes.end());
    }
    if (ec) {
        std::cerr << "spike-bundle: cannot read the folder " << folder << ": " << ec.message() << "\n";
        return 1;
    }
    std::string why;
    const std::string packed = platform::ResourcePack::write(files, why);
    if (packed.empty()) {
        std::cerr << "spike-bundle: " << why << "\n";
        return 1;
    }
    if (!writeAll(out, Bytes(packed.begin(), packed.end()))) return 1;
    std::cout << out << ": " << files.size() << " files, " << packed.size() << " bytes\n";
    return 0;
}

int list(const std::string& path) {
    Bytes bytes;
    if (!readAll(path, bytes)) return 1;
    if (isProtected(bytes)) bytes = Engine::SystemManager::DecryptBundleFile(std::move(bytes));
    std::string why;
    auto pack = platform::ResourcePack::read({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, path, why);
    if (!pack) {
        std::cerr << "spike-bundle: " << path << " is not a bundle: " << why << "\n";
        return 1;
    }
    for (const auto& [name, content] : pack->files()) std::cout << name << "\t" << content->size() << "\n";
    return 0;
}

int convert(const std::string& in, const std::string& out, bool protect) {
    Bytes bytes;
    if (!readAll(in, bytes)) return 1;
    if (protect) bytes = Engine::SystemManager::EncryptBundleBytes(std::move(bytes));
    else if (isProtected(bytes)) bytes = Engine::SystemManager::DecryptBundleFile(std::move(bytes));
    return writeAll(out, bytes) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "--mask") {
        platform::Settings::set("bundleMask", args[1]);
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) return usage();
    platform::Log::setStderrLevel(platform::LogLevel::Warning);
    const std::string& command = args[0];
    if (command == "pack" && args.size() == 3) return pack(args[1], args[2]);
    if (command == "list" && args.size() == 2) return list(args[1]);
    if (command == "protect" && args.size() == 3) return convert(args[1], args[2], true);
    if (command == "unprotect" && args.size() == 3) return convert(args[1], args[2], false);
    return usage();
}
