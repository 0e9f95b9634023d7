#include "parameters.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

using capquery::MAX_PARAMS;
using capquery::param_store;

TEST(ConvertParameter, WholeNumbersInEveryBase) {
    const struct {
        const char *word;
        long expected;
        // clang-format off
    } cases[] = {
        {"0", 0},          {"42", 42},       {"-3", -3},     {"+7", 7},
        {"0x1f", 31},      {"0X1F", 31},     {"010", 8},     {"-010", -8},
        {" 12", 12},       {"\t-5", -5},     // leading white space as strtol takes it
        {"12abc", 0},      {"1.5", 0},       {"", 0},        {"abc", 0},
        {"12 ", 0},        {"08", 0},        {"0x", 0},      {"-", 0},
        {"99999999999999999999", LONG_MAX},  {"-99999999999999999999", LONG_MIN},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(capquery::convert_parameter(c.word), c.expected) << c.word;
}

param_store build(const std::vector<const char *> &words) {
    param_store store;
    for (int k = 0; k < MAX_PARAMS; ++k) {  // garbage, to see every position written
        store.words[k] = "stale";
        store.numbers[k] = -99;
    }
    capquery::build_param_store(static_cast<int>(words.size()), words.data(), store);
    return store;
}

TEST(BuildParamStore, FillsGivenPositionsAndClearsTheRest) {
    const param_store store = build({"cup", "5", "x", "0x10"});
    EXPECT_STREQ(store.words[0], "5");
    EXPECT_EQ(store.numbers[0], 5);
    EXPECT_STREQ(store.words[1], "x");
    EXPECT_EQ(store.numbers[1], 0);
    EXPECT_STREQ(store.words[2], "0x10");
    EXPECT_EQ(store.numbers[2], 16);
    for (int k = 3; k < MAX_PARAMS; ++k) {
        EXPECT_EQ(store.words[k], nullptr) << k;
        EXPECT_EQ(store.numbers[k], 0) << k;
    }
}

TEST(BuildParamStore, WordsAfterTheNinthParameterAreIgnored) {
    // Fourteen parameters, the most a script line can carry, and a guard word
    // that would show a write past the ninth position.
    std::vector<const char *> words = {"sgr", "1", "2",  "3",  "4",  "5",  "6", "7",
                                       "8",   "9", "10", "11", "12", "13", "14"};
    struct {
        param_store store;
        long guard[8];
    } padded;
    for (long &g : padded.guard) g = 0x5a5a;
    capquery::build_param_store(static_cast<int>(words.size()), words.data(), padded.store);
    for (int k = 0; k < MAX_PARAMS; ++k) EXPECT_EQ(padded.store.numbers[k], k + 1);
    EXPECT_STREQ(padded.store.words[8], "9");
    for (long g : padded.guard) EXPECT_EQ(g, 0x5a5a);
}

TEST(StringParamKind, EveryRowUnderEachOfItsNames) {
    const struct {
        const char *name;
        int kind;
        // clang-format off
    } cases[] = {
        {"pkey_key", 1},   {"pfkey", 1}, {"pk", 1},   {"pkey_local", 1}, {"pfloc", 1},
        {"pl", 1},         {"pkey_xmit", 1}, {"pfx", 1}, {"px", 1},     {"plab_norm", 1},
        {"pln", 1},        {"pn", 1},    {"pkey_plab", 2}, {"pfxl", 2}, {"xl", 2},
        {"cup", 0},        {"PFKEY", 0}, {"pfkey ", 0}, {"", 0},         {"p", 0},
    };
    // clang-format on
    for (const auto &c : cases) EXPECT_EQ(capquery::string_param_kind(c.name), c.kind) << c.name;
}

intptr_t word(const param_store &store, int position) {
    return reinterpret_cast<intptr_t>(store.words[position - 1]);
}

std::vector<intptr_t> arguments(const char *name, const char *str, const param_store &store) {
    intptr_t out[MAX_PARAMS];
    for (intptr_t &value : out) value = -77;
    capquery::expansion_arguments(name, str, store, out);
    return std::vector<intptr_t>(out, out + MAX_PARAMS);
}

TEST(ExpansionArguments, NumbersUnlessTheStringTakesAParameterAsAString) {
    const param_store store = build({"x", "1", "two", "3", "four", "0x5"});
    const std::vector<intptr_t> numbers = {1, 0, 3, 0, 5, 0, 0, 0, 0};
    EXPECT_EQ(arguments("cup", "\033[%i%p1%d;%p2%dH", store), numbers);
    EXPECT_EQ(arguments("cup", "", store), numbers);
    EXPECT_EQ(arguments("u9", "%s%l", store), numbers);  // nothing pushed: no parameter is a string
    EXPECT_EQ(arguments("u9", "%%p1%s", store), numbers);    // %% then the text p1
    EXPECT_EQ(arguments("u9", "%p1%d\\s", store), numbers);  // an s that is no conversion

    std::vector<intptr_t> strings = numbers;
    strings[1] = word(store, 2);
    strings[3] = word(store, 4);
    EXPECT_EQ(arguments("u9", "%p2%s:%p1%d:%p4%s", store), strings);
    EXPECT_EQ(arguments("u9", "%p4%:-10s%p2%l%d", store), strings);  // formatted %s, and %l

    // A string parameter the request does not give goes in as null.
    std::vector<intptr_t> missing = numbers;
    missing[6] = 0;
    EXPECT_EQ(arguments("u9", "%p7%s", store), missing);
}

TEST(ExpansionArguments, FixedKindsPassANumberThenWords) {
    const param_store store = build({"pfkey", "3", "hello", "world", "44"});
    std::vector<intptr_t> kind1(MAX_PARAMS, 0);
    kind1[0] = 3;
    kind1[1] = word(store, 2);
    for (const char *name : {"pkey_key", "pfkey", "pk", "pfloc", "pfx", "pln"}) {
        // The kind decides, and nothing past it goes in.
        EXPECT_EQ(arguments(name, "%p1%d%p2%s", store), kind1) << name;
        EXPECT_EQ(arguments(name, "<%p2%s>", store), kind1) << name;
    }
    std::vector<intptr_t> kind2 = kind1;
    kind2[2] = word(store, 3);
    for (const char *name : {"pkey_plab", "pfxl", "xl"}) {
        EXPECT_EQ(arguments(name, "%p1%d%p2%s%p3%s", store), kind2) << name;
    }

    const param_store short_store = build({"pfxl", "3"});
    std::vector<intptr_t> only_number(MAX_PARAMS, 0);
    only_number[0] = 3;
    EXPECT_EQ(arguments("pfxl", "%p1%d%p2%s%p3%s", short_store), only_number);
}

TEST(ExpansionArguments, AKindsWordThatTheStringPrintsAsANumberGoesInAsItsNumber) {
    // pfkey=<%p1%d:%p2%d> would print the low bits of the word's address, a
    // different number on every run: the word's number goes in.
    const param_store store = build({"pfkey", "3", "0x11", "12", "44"});
    std::vector<intptr_t> numbers(MAX_PARAMS, 0);
    numbers[0] = 3;
    numbers[1] = 17;
    for (const char *name :
         {"pkey_key", "pfkey", "pk", "pfloc", "pfx", "pln", "pkey_local", "plab_norm"}) {
        EXPECT_EQ(arguments(name, "<%p1%d:%p2%d>", store), numbers) << name;
        EXPECT_EQ(arguments(name, "<%p1%d:%p2%d%p4%d>", store), numbers)
            << name;  // nothing past the kind
        EXPECT_EQ(arguments(name, "<%p1%d>", store), numbers)
            << name;  // a word the string does not use
    }
    std::vector<intptr_t> kind2 = numbers;
    kind2[2] = 12;
    for (const char *name : {"pkey_plab", "pfxl", "xl"}) {
        EXPECT_EQ(arguments(name, "<%p1%d:%p2%d:%p3%d>", store), kind2) << name;
        std::vector<intptr_t> mixed = kind2;
        mixed[2] = word(store, 3);
        EXPECT_EQ(arguments(name, "<%p1%d:%p2%d:%p3%s>", store), mixed) << name;
        mixed = kind2;
        mixed[1] = word(store, 2);
        EXPECT_EQ(arguments(name, "<%p1%d:%p2%s:%p3%c>", store), mixed) << name;
    }
}

TEST(ExpansionArguments, AStringPositionNeverReceivesANumber) {
    // A description whose pfkey takes parameter 1 with %s would have the
    // library read the number 3 as an address; it gets the word instead.
    const param_store store = build({"pfkey", "3", "hello", "world", "44"});
    const std::vector<intptr_t> got = arguments("pfkey", "%p1%s%p2%s%p4%s", store);
    EXPECT_EQ(got[0], word(store, 1));
    EXPECT_EQ(got[1], word(store, 2));
    EXPECT_EQ(got[2], 0);
    EXPECT_EQ(got[3], word(store, 4));
}

// The library reads a format prefix before any code, so "%0p1" pushes
// parameter 1 as "%p1" does. A string without "%p" was once taken for one
// that needs no scan: "Ms 5" on such an Ms passed 5 where the library reads
// an address (found by the malformed-database battery).
TEST(ExpansionArguments, APrefixedPushIsStillScanned) {
    const param_store store = build({"Ms", "5", "six"});
    std::vector<intptr_t> strings(MAX_PARAMS, 0);
    strings[0] = word(store, 1);
    strings[1] = word(store, 2);
    EXPECT_EQ(arguments("Ms", "<%0p1%s;%:p2%s>", store), strings);
}

}  // namespace
