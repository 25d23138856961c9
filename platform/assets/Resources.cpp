/*
 * Maps extensionless resource paths to loaded sprites, sounds, prefabs and texts. A load goes
 * through `cached`, which checks the path and the cache; on a miss it tries the kind's extensions
 * through `locate`, which asks mounted packs before the folder, then reads the bytes under a size
 * limit and decodes them. Everything hangs on one shared State, whose cached answers hold only for
 * the current root and packs, so a change to either must drop them. Failures are logged and come
 * back as nullptr, and that nullptr is cached too.
 */
#include "platform/assets/Resources.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "platform/assets/ContentLimits.h"
#include "platform/assets/SoundRecipe.h"
#include "platform/assets/SpriteRecipe.h"
#include "platform/core/Log.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Everything the static Resources methods remember between calls. The cache, the kinds and the
// warm-up progress are derived from the root and the packs, and are reset together whenever one of
// those changes.
struct State {
    std::optional<fs::path> root;  // resolved on first use
    fs::path override;
    std::map<std::string, std::shared_ptr<void>, std::less<>> cache;  // "<kind>:<path>", nullptr for misses
    // What each asked path holds, kept like the cache: a sound played every rally asks the
    // folder once, not every time.
    std::map<std::string, std::vector<ResourceKind>, std::less<>> kinds;
    // warmUp's progress: the catalogue taken on its first call, and how far it has come.
    std::optional<std::vector<Resources::Entry>> warmList;
    std::size_t warmNext = 0;
    std::vector<std::shared_ptr<const ResourcePack>> packs;  // mounted bundles, newest last
};

State& state() {
    static State s;
    return s;
}

// These names also prefix the cache keys, so they must differ from one another: two kinds sharing
// a name would share entries and be cast to the wrong type.
const char* kindName(ResourceKind k) {
    switch (k) {
        case ResourceKind::Sprite: return "Sprite";
        case ResourceKind::AudioClip: return "AudioClip";
        case ResourceKind::Prefab: return "Prefab";
        case ResourceKind::TextAsset: return "TextAsset";
    }
    return "?";
}

// Ties a file ending to the kind it loads as. Two endings may give the same kind, as .png and
// .sprite.json both do for sprites.
struct Suffix {
    const char* ext;
    ResourceKind kind;
};
// Longest first, so "x.sprite.json" is a sprite and not a text asset.
constexpr Suffix kSuffixes[] = {
    {".sprite.json", ResourceKind::Sprite}, {".sound.json", ResourceKind::AudioClip},
    {".prefab.json", ResourceKind::Prefab}, {".png", ResourceKind::Sprite},
    {".wav", ResourceKind::AudioClip},      {".txt", ResourceKind::TextAsset},
    {".csv", ResourceKind::TextAsset},      {".json", ResourceKind::TextAsset},
};

// Takes the error code form so that a path that cannot be examined counts as no folder instead of
// throwing.
bool isDir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// The first folder that exists wins: the environment variable, "assets" beside the executable,
// "assets" one level above it, then the path compiled in, if any. A variable naming something else
// is warned about and the search goes on.
fs::path findRoot() {
    if (const char* env = std::getenv("SPIKE_RALLY_ASSETS"); env && *env) {
        if (isDir(env)) return fs::path(env);
        Log::once(LogLevel::Warning, "resources.env", strCat("SPIKE_RALLY_ASSETS is not a folder: ", env));
    }
    std::error_code ec;
    // A Linux path; where it does not exist, ec is set and the two folders near the executable are
    // skipped.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        for (const fs::path& p : {exe.parent_path() / "assets", exe.parent_path().parent_path() / "assets"})
            if (isDir(p)) return p;
#ifdef SPIKE_ASSETS_DIR
    if (isDir(SPIKE_ASSETS_DIR)) return fs::path(SPIKE_ASSETS_DIR);
#endif
    // The empty path returned here is remembered by root() like any other result, so the search is
    // not repeated until setRoot.
    Log::once(LogLevel::Error, "resources.root", "No resource folder found: every load will be empty");
    return {};
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Where a resource's file was found: in a mounted pack (its bytes) or in the folder.
struct Located {
    fs::path file;  // for a pack: "<pack name>/<path>", for messages
    ResourcePack::Bytes packed;
};

std::optional<fs::path> locateOnDisk(const std::string& rel);

// Walks the packs backwards because the newest is last, so the latest mounted bundle wins over
// earlier ones and over the folder. Within a pack a match ignoring case is enough to win, even if
// the folder has the exact spelling.
std::optional<Located> locate(const std::string& rel) {
    const auto& packs = state().packs;
    for (auto it = packs.rbegin(); it != packs.rend(); ++it)
        if (auto bytes = (*it)->find(rel)) return Located{fs::path((*it)->name()) / rel, std::move(bytes)};
    if (auto file = locateOnDisk(rel)) return Located{*file, nullptr};
    return std::nullopt;
}

// The file at root/rel; when the exact spelling is missing, a match ignoring letter case (the
// game names some folders "UI" in one place and "Ui" in another).
std::optional<fs::path> locateOnDisk(const std::string& rel) {
    const fs::path base = Resources::root();
    if (base.empty()) return std::nullopt;
    std::error_code ec;
    fs::path exact = base / rel;
    if (fs::is_regular_file(exact, ec)) return exact;
    // Rebuilds the path one segment at a time from the root. For "Texture/ui/a.png" with a folder
    // "Texture/UI" on disk, "Texture" matches as it stands, "ui" is found by scanning Texture, and
    // the walk goes on inside "UI".
    fs::path at = base;
    std::stringstream parts(rel);
    std::string seg;
    while (std::getline(parts, seg, '/')) {
        if (seg.empty()) continue;
        if (fs::exists(at / seg, ec)) {
            at /= seg;
            continue;
        }
        const std::string want = lower(seg);
        bool found = false;
        // Takes the first match and never goes back to try another. Directory order is
        // unspecified, so with both "UI" and "Ui" present a request for "ui" may get either. If
        // `at` is a file, opening it sets ec and the segment counts as missing.
        for (fs::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec))
            if (lower(it->path().filename().string()) == want) {
                at = it->path();
                found = true;
                break;
            }
        if (!found) return std::nullopt;
    }
    if (fs::is_regular_file(at, ec)) return at;
    return std::nullopt;
}

// The file's bytes, unless it is larger than `maxBytes` (checked before anything is read) or cannot
// be read; `why` says which.
std::optional<std::string> readFile(const fs::path& p, std::size_t maxBytes, std::string& why) {
    std::error_code ec;
    const auto size = fs::file_size(p, ec);
    // When the size cannot be told, reading goes ahead anyway and the count in the loop below
    // enforces the limit.
    if (!ec && size > maxBytes) {
        why = strCat("the file is ", size, " bytes, over the limit of ", maxBytes);
        return std::nullopt;
    }
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        why = "cannot read the file";
        return std::nullopt;
    }
    std::string bytes;
    // Reads at most 64 KiB at a time, so `out` passes the limit by no more than one chunk before
    // the loop gives up. For small limits, one byte over the limit is enough to notice the excess.
    bytes.resize(maxBytes + 1 < 65536 ? maxBytes + 1 : 65536);
    std::string out;
    while (in) {
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The last read usually comes up short and ends the loop, yet its bytes still count;
        // gcount says how many arrived.
        out.append(bytes.data(), static_cast<std::size_t>(in.gcount()));
        if (out.size() > maxBytes) {  // grew while being read
            why = strCat("the file is over the limit of ", maxBytes, " bytes");
            return std::nullopt;
        }
    }
    // Only bad() means a real read error here, since a normal end of file sets the fail bit as
    // well.
    if (in.bad()) {
        why = "cannot read the file";
        return std::nullopt;
    }
    return out;
}

// Gives packed and loose files the same limit and the same message, so the loaders need not know
// where a file came from. Packed bytes are copied out, which leaves the pack's own unchanged.
std::optional<std::string> readFile(const Located& at, std::size_t maxBytes, std::string& why) {
    if (!at.packed) return readFile(at.file, maxBytes, why);
    if (at.packed->size() > maxBytes) {
        why = strCat("the file is ", at.packed->size(), " bytes, over the limit of ", maxBytes);
        return std::nullopt;
    }
    return *at.packed;
}

std::string leafName(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Tries the endings of the other kinds to tell a wrong kind from a missing file: asking for a
// sound where only a .png lies says that the resource is a Sprite.
void reportMissing(std::string_view path, ResourceKind want) {
    std::string held;
    for (const Suffix& s : kSuffixes)
        if (s.kind != want && locate(std::string(path) + s.ext)) {
            held = kindName(s.kind);
            break;
        }
    const std::string key = strCat("resources.miss:", kindName(want), ":", path);
    if (held.empty())
        Log::once(LogLevel::Warning, key, strCat("Resource not found: ", path, " (", kindName(want), ")"));
    else Log::once(LogLevel::Warning, key, strCat("Resource ", path, " is a ", held, ", not a ", kindName(want)));
}

void reportBroken(std::string_view path, const fs::path& file, const std::string& why) {
    Log::once(LogLevel::Error, strCat("resources.bad:", file.string()),
              strCat("Resource ", path, " (", file.filename().string(), ") failed to load: ", why));
}

void reportBroken(std::string_view path, const Located& at, const std::string& why) {
    reportBroken(path, at.file, why);
}

// Looks `path` up in the cache under `kind`, else runs `make` (which answers nullptr after
// logging) and caches what it gives.
template <class T, class Make>
std::shared_ptr<T> cached(std::string_view path, ResourceKind kind, Make make) {
    // Refused before any lookup and not cached, so every loader built on this function gets the
    // check without repeating it.
    if (!Resources::isSafePath(path)) {
        Log::once(LogLevel::Error, strCat("resources.unsafe:", path),
                  strCat("Resource path refused, it leaves the resource folder: ", path));
        return nullptr;
    }
    const std::string key = strCat(kindName(kind), ":", path);
    auto& cache = state().cache;
    // The cast from void is right only because the key starts with the kind and each kind is
    // loaded as one type; a loader using a kind with another T would break it. A stored nullptr is
    // a hit too, so a missing file is not searched for again until the cache is cleared.
    if (auto it = cache.find(key); it != cache.end()) return std::static_pointer_cast<T>(it->second);
    std::shared_ptr<T> made = make();
    cache[key] = made;
    return made;
}

// Success is told through `ok` rather than by the value, because a file holding just null is valid
// JSON and would look the same as a failure.
nlohmann::json parseJson(std::string_view path, const Located& file, bool& ok) {
    ok = false;
    std::string why;
    auto text = readFile(file, limits::kTextFileBytes, why);
    nlohmann::json j;
    if (!text || !limits::parseDescriptorText(*text, j, why)) {
        reportBroken(path, file, why);
        return {};
    }
    ok = true;
    return j;
}

}  // namespace

// Judges the text alone and never touches the disk. Segments are split at both slashes and only
// one that is exactly ".." is refused: "a/../b" fails, while "a..b" and "./a" pass.
bool Resources::isSafePath(std::string_view path) {
    if (path.empty() || path.find('\0') != std::string_view::npos) return false;
    if (path[0] == '/' || path[0] == '\\') return false;
    if (path.size() > 1 && path[1] == ':') return false;  // a drive letter
    std::size_t start = 0;
    // The bound is inclusive so that an empty last segment, as in "a/", is a valid step; start
    // then becomes size + 1 and ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

// A folder given to setRoot wins and is not checked here; otherwise the search runs once and its
// result is kept.
fs::path Resources::root() {
    State& s = state();
    if (!s.override.empty()) return s.override;
    if (!s.root) s.root = findRoot();
    return *s.root;
}

// An empty folder removes the override, and the next root() call searches again. Mounted packs
// stay mounted.
void Resources::setRoot(fs::path folder) {
    State& s = state();
    s.override = std::move(folder);
    s.root.reset();
    s.cache.clear();
    s.kinds.clear();
    s.warmList.reset();
    s.warmNext = 0;
}

// Drops only the cache's own references, so sprites and clips that callers still hold live on, but
// a later load gives a new object. The root that was found is kept.
void Resources::clearCache() {
    State& s = state();
    s.cache.clear();
    s.kinds.clear();
    s.warmList.reset();
    s.warmNext = 0;
}

// Meant to be called repeatedly until it answers true. The clock starts before the catalogue is
// taken, so the first call pays for that out of its budget. Time is checked after each entry, so
// even a budget of 0 handles one entry per call, and a single slow entry can overrun it.
bool Resources::warmUp(double budgetSeconds) {
    State& s = state();
    const auto start = std::chrono::steady_clock::now();
    if (!s.warmList) {
        s.warmList = catalogue();
        s.warmNext = 0;
    }
    auto& list = *s.warmList;
    while (s.warmNext < list.size()) {
        // Advances before loading, so an entry that fails is passed over and not tried again on
        // the next call. Prefabs and texts are counted off without being loaded.
        const Entry& e = list[s.warmNext++];
        if (e.kind == ResourceKind::Sprite) {
            // The load alone is not the whole purpose: the pixels, like the samples below, are
            // asked for here and the result dropped, so any work behind that call falls inside the
            // warm-up.
            if (auto sprite = loadSprite(e.path)) sprite->texture->pixels();
        } else if (e.kind == ResourceKind::AudioClip) {
            if (auto clip = loadAudioClip(e.path)) clip->samples();
        }
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= budgetSeconds) break;
    }
    return s.warmNext >= list.size();
}

// A pack changes what paths hold: everything looked up so far is looked up again.
void Resources::mount(std::shared_ptr<const ResourcePack> pack) {
    if (!pack) return;
    // A pack with the same name is replaced, not stacked, and the new one becomes the newest even
    // if the old one lay further down.
    std::erase_if(state().packs, [&](const auto& p) { return p->name() == pack->name(); });
    state().packs.push_back(std::move(pack));
    clearCache();
}

bool Resources::unmount(std::string_view name) {
    auto& packs = state().packs;
    const auto before = packs.size();
    std::erase_if(packs, [&](const auto& p) { return p->name() == name; });
    // An unknown name changes nothing, so the cache is kept.
    if (packs.size() == before) return false;
    clearCache();
    return true;
}

void Resources::unmountAll() {
    // With no packs mounted there is nothing to look up afresh, and clearing would only force
    // reloads.
    if (state().packs.empty()) return;
    state().packs.clear();
    clearCache();
}

std::shared_ptr<Sprite> Resources::loadSprite(std::string_view path) {
    return cached<Sprite>(path, ResourceKind::Sprite, [&]() -> std::shared_ptr<Sprite> {
        const std::string name = leafName(path);
        // A .png wins over a recipe of the same path. If it exists but fails to load, the answer
        // is nullptr; the recipe is not tried in its place.
        if (auto png = locate(std::string(path) + ".png")) {
            std::string why;
            auto bytes = readFile(*png, limits::kMediaFileBytes, why);
            if (!bytes) {
                reportBroken(path, *png, why);
                return nullptr;
            }
            int w = 0, h = 0, n = 0;
            const auto* data = reinterpret_cast<const stbi_uc*>(bytes->data());
            // The cast to int cannot overflow, as readFile has held the size to 32 MiB.
            const int length = static_cast<int>(bytes->size());
            // The header first: a picture too large to keep is never decoded.
            if (stbi_info_from_memory(data, length, &w, &h, &n) && (w > limits::kImageSide || h > limits::kImageSide)) {
                reportBroken(path, *png,
                             strCat(w, " x ", h, " pixels, over the limit of ", limits::kImageSide, " on a side"));
                return nullptr;
            }
            // The final 4 asks for RGBA whatever the file holds, so the copy below is w * h * 4
            // bytes: 24 for a 2 x 3 picture, 64 MiB at the full 4096 x 4096. If the header could
            // not be read above, this call fails as well and supplies the reason.
            stbi_uc* px = stbi_load_from_memory(data, length, &w, &h, &n, 4);
            if (!px) {
                reportBroken(path, *png, stbi_failure_reason());
                return nullptr;
            }
            auto tex = std::make_shared<Texture>(w, h, name);
            std::copy(px, px + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4,
                      tex->editPixels().begin());
            // The decoder's buffer belongs to this function and is released once the texture has
            // its own copy.
            stbi_image_free(px);
            tex->touch();
            return Sprite::whole(std::move(tex), name);
        }
        if (auto recipe = locate(std::string(path) + ".sprite.json")) {
            bool ok;
            nlohmann::json j = parseJson(path, *recipe, ok);
            if (!ok) return nullptr;
            std::string error;
            auto sprite = drawSpriteRecipe(j, name, error);
            if (!sprite) reportBroken(path, *recipe, error);
            return sprite;
        }
        reportMissing(path, ResourceKind::Sprite);
        return nullptr;
    });
}

// Shares the Sprite cache entry, so a texture and a sprite asked by the same path use the same
// pixels.
std::shared_ptr<Texture> Resources::loadTexture(std::string_view path) {
    auto sprite = loadSprite(path);
    return sprite ? sprite->texture : nullptr;
}

// Follows the same order as loadSprite: a recorded .wav first, and the recipe only when there is
// no .wav.
std::shared_ptr<AudioClip> Resources::loadAudioClip(std::string_view path) {
    return cached<AudioClip>(path, ResourceKind::AudioClip, [&]() -> std::shared_ptr<AudioClip> {
        const std::string name = leafName(path);
        if (auto wav = locate(std::string(path) + ".wav")) {
            std::string why;
            auto bytes = readFile(*wav, limits::kMediaFileBytes, why);
            if (!bytes) {
                reportBroken(path, *wav, why);
                return nullptr;
            }
            return AudioClip::fromWav({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}, name);
        }
        if (auto recipe = locate(std::string(path) + ".sound.json")) {
            bool ok;
            nlohmann::json j = parseJson(path, *recipe, ok);
            if (!ok) return nullptr;
            std::string error;
            auto clip = synthesiseSound(j, name, error);
            if (!clip) reportBroken(path, *recipe, error);
            return clip;
        }
        reportMissing(path, ResourceKind::AudioClip);
        return nullptr;
    });
}

std::shared_ptr<Prefab> Resources::loadPrefab(std::string_view path) {
    return cached<Prefab>(path, ResourceKind::Prefab, [&]() -> std::shared_ptr<Prefab> {
        auto file = locate(std::string(path) + ".prefab.json");
        if (!file) {
            reportMissing(path, ResourceKind::Prefab);
            return nullptr;
        }
        std::string why;
        auto text = readFile(*file, limits::kTextFileBytes, why);
        // The text goes straight to readPrefabDescriptor, which does its own limit checks and
        // parsing, so parseJson is not needed. `why` holds the reason from whichever of the two
        // steps failed.
        std::shared_ptr<Prefab> prefab = text ? readPrefabDescriptor(leafName(path), *text, why) : nullptr;
        if (!prefab) reportBroken(path, *file, why);
        return prefab;
    });
}

std::shared_ptr<TextAsset> Resources::loadTextAsset(std::string_view path) {
    return cached<TextAsset>(path, ResourceKind::TextAsset, [&]() -> std::shared_ptr<TextAsset> {
        for (const char* ext : {".txt", ".csv", ".json"})
            if (auto file = locate(std::string(path) + ext)) {
                std::string why;
                // Uses the media limit of 32 MiB, not the 1 MiB for descriptors, because the text
                // is handed over as it is and a .json is not parsed here.
                auto text = readFile(*file, limits::kMediaFileBytes, why);
                if (!text) {
                    reportBroken(path, *file, why);
                    return nullptr;
                }
                return std::make_shared<TextAsset>(leafName(path), std::move(*text));
            }
        reportMissing(path, ResourceKind::TextAsset);
        return nullptr;
    });
}

// Tells which kinds a path could load as by looking for files, without opening them, so a broken
// file still counts. Results, empty ones included, are kept until the cache is cleared.
std::vector<ResourceKind> Resources::kindsAt(std::string_view path) {
    std::vector<ResourceKind> out;
    if (!isSafePath(path)) return out;
    auto& known = state().kinds;
    if (auto it = known.find(path); it != known.end()) return it->second;
    for (const Suffix& s : kSuffixes)
        if (std::find(out.begin(), out.end(), s.kind) == out.end() && locate(std::string(path) + s.ext))
            out.push_back(s.kind);
    // Sorted by enum value, so the order does not depend on the order of the suffix table.
    std::sort(out.begin(), out.end());
    known.emplace(std::string(path), out);
    return out;
}

// Lists the folder only, not the mounted packs. An error during the walk ends it, and what was
// found so far is returned.
std::vector<Resources::Entry> Resources::catalogue() {
    std::vector<Entry> out;
    const fs::path base = root();
    if (base.empty()) return out;
    std::set<std::pair<std::string, int>> seen;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        // The generic form uses '/' on every platform, matching the paths that callers pass to the
        // loaders.
        const std::string rel = fs::relative(it->path(), base, ec).generic_string();
        for (const Suffix& s : kSuffixes)
            if (rel.size() > std::string_view(s.ext).size() && rel.ends_with(s.ext)) {
                std::string path = rel.substr(0, rel.size() - std::string_view(s.ext).size());
                // A path with both .png and .sprite.json gives one Sprite entry, while a .png
                // beside a .wav gives two entries of different kinds. Leaving the loop at the
                // first matching ending keeps "x.sprite.json" from also being listed as the text
                // "x.sprite".
                if (seen.insert({path, static_cast<int>(s.kind)}).second) out.push_back({std::move(path), s.kind});
                break;
            }
    }
    // Directory order is unspecified; sorting by path, then kind, makes the list and the warm-up
    // order repeatable.
    std::sort(out.begin(), out.end(),
              [](const Entry& a, const Entry& b) { return a.path != b.path ? a.path < b.path : a.kind < b.kind; });
    return out;
}

}  // namespace platform
