// Settings store costs: a durable write of a save-sized text (fsync included) and reads.
// The database goes in $SPIKE_BENCH_DIR, else the current folder: run it on the disk the game
// uses, not on a memory file system.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/store/Store.h"

namespace {

// Makes a new, uniquely named folder. With SPIKE_BENCH_DIR=/data the template is
// /data/store-bench-XXXXXX; unset or empty, it starts from the current folder. mkdtemp writes the
// final name over the X's in place, so the same string is returned.
std::filesystem::path benchFolder() {
    const char* dir = std::getenv("SPIKE_BENCH_DIR");
    std::string tmpl = (std::filesystem::path(dir && *dir ? dir : ".") / "store-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    return tmpl;
}

// Declare it before the Store that uses it: locals are destroyed in reverse order, so the database
// closes before its folder is removed.
struct Scratch {
    std::filesystem::path dir = benchFolder();
    ~Scratch() {
        // The error_code overload reports a failed removal without throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// The JSON around the padding takes 10 characters, so 4096 gives 4086 fill characters. bytes must
// be at least 10, or the unsigned subtraction wraps round.
std::string saveText(std::size_t bytes, char fill) { return "{\"pad\":\"" + std::string(bytes - 10, fill) + "\"}"; }

void BM_DurableWrite4K(benchmark::State& state) {
    Scratch scratch;
    platform::Store store(scratch.dir / "settings.db");
    // Two different texts of equal length alternate, so no write repeats the value already stored.
    const std::string a = saveText(4096, 'a'), b = saveText(4096, 'b');
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        if (!store.setString("SaveData", flip ? a : b)) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_DurableWrite4K)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DurableWriteInt(benchmark::State& state) {
    Scratch scratch;
    platform::Store store(scratch.dir / "settings.db");
    int n = 0;
    for (auto _ : state) store.setInt("SIGNNUM", ++n);
}
BENCHMARK(BM_DurableWriteInt)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_Read4K(benchmark::State& state) {
    Scratch scratch;
    platform::Store store(scratch.dir / "settings.db");
    store.setString("SaveData", saveText(4096, 'a'));
    // Thirty more keys, so the read has to find its entry among 31.
    for (int i = 0; i < 30; ++i) store.setInt("key" + std::to_string(i), i);
    for (auto _ : state) benchmark::DoNotOptimize(store.getString("SaveData"));
}
BENCHMARK(BM_Read4K)->Unit(benchmark::kMicrosecond);

void BM_ReadInt(benchmark::State& state) {
    Scratch scratch;
    platform::Store store(scratch.dir / "settings.db");
    store.setInt("SIGNNUM", 3);
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt("SIGNNUM"));
}
BENCHMARK(BM_ReadInt)->Unit(benchmark::kMicrosecond);

}  // namespace
