// Calls by name: argument conversion and errors.
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/core/Log.h"

using namespace platform;

// Records the converted arguments as text, so a test can see what a call by name actually
// delivered.
class Typed : public Component {
public:
    std::string seen;
    void take(bool b, int i, float f, const std::string& s) { seen = strCat(b, "/", i, "/", f, "/", s); }
    // 2 to the 40th does not fit in 32 bits, so a result narrowed on its way to JSON would show.
    long long big() const { return 1LL << 40; }
    const MethodTable& methods() const override {
        // Built once and shared by all instances. Passing the base table in links this one to the
        // methods of Component.
        static const MethodTable table(Component::methods(), {
                                                                 method("take", &Typed::take),
                                                                 method("big", &Typed::big),
                                                             });
        return table;
    }
};

TEST(Exposed, ConvertsWordsToTheMethodsArgumentTypes) {
    Engine e;
    auto* t = GameObject::create("t")->addComponent<Typed>();
    // The third word parses as an integer although take wants a float there, so the call itself
    // has to widen it.
    std::vector<Value> args{parseValueWord("true"), parseValueWord("3"), parseValueWord("2"), parseValueWord("hello")};
    CallResult r = t->call("take", args);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(t->seen, "1/3/2/hello") << "an integer word is accepted where a float is wanted";
    EXPECT_EQ(valueToJson(t->call("big").value), "1099511627776");
}

TEST(Exposed, WrongCallsComeBackAsErrors) {
    Engine e;
    auto* t = GameObject::create("t")->addComponent<Typed>();
    EXPECT_FALSE(t->call("missing").ok);
    EXPECT_FALSE(t->call("take").ok) << "arity";
    // Only the first value has the wrong type; the other three match, so the refusal can only come
    // from the bool.
    std::vector<Value> bad{Value{std::string("x")}, Value{std::int64_t{1}}, Value{1.0}, Value{std::string("s")}};
    EXPECT_FALSE(t->call("take", bad).ok) << "a text is not a bool";
    EXPECT_EQ(t->className(), "Typed");
}

TEST(Exposed, ValueWordsAndJson) {
    EXPECT_EQ(valueToJson(parseValueWord("-12")), "-12");
    EXPECT_EQ(valueToJson(parseValueWord("0.5")), "0.5");
    EXPECT_EQ(valueToJson(parseValueWord("false")), "false");
    // The inner quote must come out escaped, or the result would not be valid JSON.
    EXPECT_EQ(valueToJson(parseValueWord("a\"b")), "\"a\\\"b\"");
}
