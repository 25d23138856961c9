// Any bytes: the reader answers a value or an error, never crashes or throws; what it accepts
// writes back to text that reads as the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Json.h"

namespace {

struct Inner {
    int a = 0;
    std::vector<float> f;
    template <class V>
    void fields(V& v) {
        v("a", a);
        v("f", f);
    }
};

struct Record {
    bool b = false;
    std::int64_t n = 0;
    std::string s;
    std::vector<Inner> inner;
    template <class V>
    void fields(V& v) {
        v("b", b);
        v("n", n);
        v("s", s);
        v("inner", inner);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::JsonParseResult parsed = platform::parseJson(text);
    if (parsed) {
        std::string again = platform::dumpJson(parsed.value);
        platform::JsonParseResult back = platform::parseJson(again);
        if (!back || back.value != parsed.value) std::abort();
        platform::findKeyNoCase(parsed.value, "userId");
    }
    Record r;
    platform::fromJson(text, r, {.ignoreCase = size % 2 == 1});
    std::string written = platform::toJson(r);
    Record copy;
    if (!platform::fromJson(written, copy) || platform::toJson(copy) != written) std::abort();
    return 0;
}
