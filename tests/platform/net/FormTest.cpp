// The form encoding and the text and address rules every request goes through.
#include <gtest/gtest.h>

#include "platform/net/Form.h"
#include "platform/net/WebRequest.h"

using namespace platform::net;

TEST(FormTest, FieldsKeepTheirOrderAndEveryReservedByteIsEscaped) {
    struct Case {
        Form form;
        const char* encoded;
    };
    // A space becomes %20, not '+', and a real '+' becomes %2B, so the two cannot be confused. '%'
    // is escaped as well. Text is escaped byte by byte: é is two bytes in UTF-8 and gives %C3%A9.
    // A zero byte inside a value does not end it.
    const Case cases[] = {
        {Form().add("game_id", 23003).add("mobile_id", "3fa2b1"), "game_id=23003&mobile_id=3fa2b1"},
        // Order as added, not sorted; a repeated name stays twice.
        {Form().add("z", "1").add("a", "2").add("z", "3"), "z=1&a=2&z=3"},
        {Form().add("v", "a b&c=d+e/f?g#h%i"), "v=a%20b%26c%3Dd%2Be%2Ff%3Fg%23h%25i"},
        {Form().add("v", "-._~AZaz09"), "v=-._~AZaz09"},
        {Form().add("v", "é中"), "v=%C3%A9%E4%B8%AD"},
        {Form().add("v", std::string("\0\n", 2)), "v=%00%0A"},
        {Form().add("empty", "").add("n", -7), "empty=&n=-7"},
        {Form().add("na me", "x"), "na%20me=x"},
        {Form(), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.form.encoded(), c.encoded);
}

TEST(FormTest, OnlyHttpsOrLoopbackAddressesAreFetched) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://api.example.com/api/user/create/auto", true},
        {"https://example.com:8443", true},
        {"http://127.0.0.1:8080/api", true},
        {"http://127.45.6.7/", true},
        {"http://localhost:3000/", true},
        {"HTTP://LOCALHOST/", true},
        {"http://[::1]:8080/", true},
        {"http://example.com/", false},
        {"http://128.0.0.1/", false},
        {"http://10.0.0.1/", false},
        {"http://[::2]/", false},
        {"http://localhost.example.com/", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://127.0.0.1@example.com/", false},  // the host is example.com
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"127.0.0.1:8080", false},
        {"", false},
        {"http://127.0.0.1/a b", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(isAllowedAddress(c.url, &why), c.allowed) << c.url;
        // The reason is filled in exactly when the address is refused.
        EXPECT_EQ(why.empty(), c.allowed) << c.url << ": " << why;
    }
}

TEST(FormTest, InvalidUtf8IsReplacedAndValidTextKept) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string in, out;
    };
    // A sequence that starts correctly and is then cut off costs one replacement: E4 B8 before "x"
    // gives a single U+FFFD. Where the second byte is already impossible after the first, each
    // byte is replaced by itself, so ED A0 80 gives three.
    const Case cases[] = {
        {"plain {\"a\":1}", "plain {\"a\":1}"},
        {"é中😀", "é中😀"},
        {"a\xFF"
         "b",
         "a" + fffd + "b"},
        {"\xC3", fffd},  // cut off at the end
        {"\xE4\xB8"
         "x",
         fffd + "x"},                                     // cut off in the middle: one replacement
        {"\xC0\xAF", fffd + fffd},                        // overlong
        {"\xED\xA0\x80", fffd + fffd + fffd},             // a surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // past U+10FFFF
        {"\x80\x80", fffd + fffd},
    };
    // Printing the raw input on failure helps to find the case, as the cases carry no names.
    for (const Case& c : cases) EXPECT_EQ(repairUtf8(c.in), c.out) << c.in;
}
