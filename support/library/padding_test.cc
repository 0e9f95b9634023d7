#include "library/padding.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <string>

#include "captured_output.h"
#include "fixture_db.h"
#include "library/terminfo.h"

namespace {

TEST(PaddingLength, TheDelayFormsAndWhatIsText) {
    const struct {
        const char *text;
        size_t length;
        // clang-format off
    } cases[] = {
        {"$<5>", 4},        {"$<50>x", 5},     {"$<2.5>", 6},    {"$<.5>", 5},
        {"$<5.>", 5},       {"$<5*>", 5},      {"$<5/>", 5},     {"$<5*/>", 6},
        {"$<5/*>", 6},      {"$<1000>", 7},    {"$<2.55>", 7},
        {"$<>", 0},         {"$<*>", 0},       {"$<5", 0},       {"$<5x", 0},
        {"$<a>", 0},        {"$5>", 0},        {"$", 0},         {"<5>", 0},
        {"$<5*/", 0},       {"$< 5>", 0},      {"$<-5>", 0},     {"$<+5>", 0},
        // the library ends a delay at any character once a '>' follows
        {"$<.>", 4},        {"$<..>", 4},      {"$<5x>", 4},     {"$<5 >", 4},
        {"$<5.5.5>", 6},    {"$<5*x*>", 5},    {"$<5xyz>", 4},
        {"$<8888888888888888\xc7" "\xc7" "6>", 19},
    };
    // clang-format on
    for (const auto &c : cases) EXPECT_EQ(qe::padding_length(c.text), c.length) << c.text;
}

TEST(WriteWithoutPadding, EveryDelayLeftOutAndTheRestAsItIs) {
    const struct {
        const char *text;
        std::string written;
        bool padded;
    } cases[] = {
        {"\033[H\033[J$<50>", "\033[H\033[J", true},
        {"$<5>\033c$<10/>", "\033c", true},
        {"\033[?5h$<20/>\033[?5l", "\033[?5h\033[?5l", true},
        {"$<1>$<2>", "", true},
        {"$$<3>$", "$$<3>$", false},  // "$$" is text, as "$x" is
        {"$$$<3>$", "$$$", true},
        {"a$<b$<4>c", "a$<bc", true},
        {"no delay", "no delay", false},
        {"$<5", "$<5", false},
        {"cost $<5x> each", "cost > each", true},
        {"cost $<5x each", "cost $<5x each", false},
        {"", "", false},
    };
    for (const auto &c : cases) {
        const std::string written =
            testkit::captured_output([&](FILE *out) { qe::write_without_padding(out, c.text); });
        EXPECT_EQ(written, c.written) << c.text;
        EXPECT_EQ(qe::has_padding(c.text), c.padded) << c.text;
    }
    EXPECT_EQ(testkit::captured_output([](FILE *out) { qe::write_without_padding(out, nullptr); }),
              "");
}

TEST(FindPadding, DelaysFoundWhereTheLibraryWaits) {
    struct delay_case {
        const char *text;
        int at;  // -1: none
        size_t length;
    };
    // clang-format off
    const delay_case cases[] = {
        {"\033H$<5>", 2, 4},       {"$<20*/>x", 0, 7},      {"a$<3.5*>b", 1, 7},
        {"$<1/*>", 0, 6},          {"x$<y>$<2>", 5, 4},     {"$<>", -1, 0},
        {"$<.>", 0, 4},           {"$<5", -1, 0},          {"$5>", -1, 0},
        {"no delay", -1, 0},       {"", -1, 0},             {"$$<7>", -1, 0},         {"$$$<7>", 2, 4},
        {"$<5*x>$<6>", 0, 5},      {"$<5x$<3>", 0, 4},
    };
    // clang-format on
    for (const delay_case &c : cases) {
        size_t length = 0;
        const char *found = qe::find_padding(c.text, &length);
        if (c.at < 0) {
            EXPECT_EQ(found, nullptr) << c.text;
        } else {
            ASSERT_NE(found, nullptr) << c.text;
            EXPECT_EQ(found - c.text, c.at) << c.text;
            EXPECT_EQ(length, c.length) << c.text;
        }
    }
}

}  // namespace

// What the library may carry out of a string's delays: all of them while
// they fit in the bounds; one that would go past one becomes "$<0>", so
// that the text around it stays as the library reads it.
TEST(DelayBudget, DelaysPastTheBudgetAreLeftOut) {
    struct budget_case {
        const char *what;
        long budget_ms;  // the request's waiting; the string's bound is larger
        const char *text;
        int affected_lines;
        const char *sent;
        long left_ms;  // of the budget afterwards, whole milliseconds
    };
    // clang-format off
    const budget_case cases[] = {
        {"no delay", 10, "\033[H\033[J", 1, "\033[H\033[J", 10},
        {"delays that fit", 100, "a$<50>b$<20/>c", 1, "a$<50>b$<20/>c", 30},
        {"exactly the budget", 70, "a$<50>b$<20/>c", 1, "a$<50>b$<20/>c", 0},
        {"the second does not fit", 60, "a$<50>b$<20/>c", 1, "a$<50>b$<0>c", 10},
        {"a later one still fits", 60, "a$<50>b$<20>c$<5>d", 1, "a$<50>b$<0>c$<5>d", 5},
        {"none fits", 10, "$<99999/>x$<99999/>", 1, "$<0>x$<0>", 10},
        {"ended by another character", 10, "$<99999x>", 1, "$<0>>", 10},
        {"no text joins into a new delay", 10, "$<$<99999x5>", 1, "$<$<0>5>", 10},
        {"a decimal place", 5, "$<2.5>$<2.5>$<0.1>", 1, "$<2.5>$<2.5>$<0>", 0},
        {"further decimals are not counted", 3, "$<2.59>", 1, "$<2.59>", 0},
        {"proportional, times the lines", 100, "$<30*>", 4, "$<0>", 100},
        {"proportional, one line", 100, "$<30*>", 1, "$<30*>", 70},
        {"proportional, no lines counts one", 100, "$<30*/>", 0, "$<30*/>", 70},
        {"digits past any budget", 10000, "x$<99999999999999999999999999999>y", 1, "x$<0>y", 10000},
        {"text that is no delay", 1, "$<x>$<>$<5", 1, "$<x>$<>$<5", 1},
        {"no budget", 0, "a$<1>b", 1, "a$<0>b", 0},
    };
    // clang-format on
    const qe::delay_form waits = {true, 38400};
    for (const budget_case &c : cases) {
        qe::set_delay_limits({1L << 30, c.budget_ms, 0});
        std::string storage;
        const char *sent = qe::within_delay_budget(c.text, c.affected_lines, waits, storage);
        EXPECT_STREQ(sent, c.sent) << c.what;
        // What is left: of one more delay of 1 ms than that, the last
        // takes no time.
        std::string ones, kept;
        for (long k = 0; k < c.left_ms; ++k) ones += "$<1>";
        kept = ones + "$<0>";
        ones += "$<1>";
        std::string rest_storage;
        EXPECT_STREQ(qe::within_delay_budget(ones.c_str(), 1, waits, rest_storage), kept.c_str())
            << c.what << ": what is left";
    }
    qe::set_delay_limits(qe::DELAY_LIMITS);
}

// The three bounds: one string's delays, the waiting in a request, the pad
// characters in a request; a new request has them all again.
TEST(DelayBudget, EachRequestHasTheBoundsAgain) {
    struct step {
        const char *what;
        bool new_request;
        qe::delay_form form;
        const char *text;
        const char *sent;
    };
    constexpr qe::delay_form WAITS = {true, 9600};
    constexpr qe::delay_form PADS = {false, 9000};  // one pad character a millisecond
    constexpr qe::delay_form NO_SPEED = {false, 0};
    // clang-format off
    const step steps[] = {
        {"a string within its bound", true, WAITS, "a$<300/>b$<200>", "a$<300/>b$<200>"},
        {"a string past its bound", false, WAITS, "a$<300/>b$<300>", "a$<300/>b$<0>"},
        {"the request's waiting used up", false, WAITS, "c$<400/>d$<200>", "c$<0>d$<200>"},
        {"nothing waits once it is gone", false, WAITS, "$<1>", "$<0>"},
        {"pad characters have their own bound", false, PADS, "p$<400/>q$<100>", "p$<400/>q$<100>"},
        {"a pad string past its bound", false, PADS, "$<550>", "$<0>"},
        {"the request's pad characters used up", false, PADS, "$<200>$<100>$<1>", "$<0>$<100>$<0>"},
        {"no speed: no pad characters, only the string's bound", false, NO_SPEED, "$<500>$<1>", "$<500>$<0>"},
        {"the next request waits again", true, WAITS, "e$<500/>f", "e$<500/>f"},
        {"and pads again", false, PADS, "$<500>", "$<500>"},
    };
    // clang-format on
    qe::set_delay_limits({500, 1000, 600});
    for (const step &s : steps) {
        if (s.new_request) qe::start_delay_request();
        std::string storage;
        EXPECT_STREQ(qe::within_delay_budget(s.text, 1, s.form, storage), s.sent) << s.what;
    }
    std::string storage;
    EXPECT_EQ(qe::within_delay_budget(nullptr, 1, WAITS, storage), nullptr);
    qe::set_delay_limits(qe::DELAY_LIMITS);
}

TEST(DelayBudget, SpeedCodesInBitsASecond) {
    EXPECT_EQ(qe::speed_baud(B0), 0);
    EXPECT_EQ(qe::speed_baud(B9600), 9600);
    EXPECT_EQ(qe::speed_baud(B38400), 38400);
    EXPECT_EQ(qe::speed_baud(B4000000), 4000000);
    EXPECT_EQ(qe::speed_baud(0xffff), 0);
}

// Our reading of the delays against the library's own: with a budget no
// string reaches, what the library writes of a string is what
// write_without_padding writes, and with none it writes the same again (a description without npc,
// at an unknown speed: the library neither waits nor pads). Strings of the characters that matter,
// every one up to six long and random longer ones.
std::string library_output = "";
constexpr qe::delay_limits UNBOUNDED = {1L << 40, 1L << 40, 1L << 40};
int collect(int c) {
    library_output += static_cast<char>(c);
    return c;
}

TEST(DelayGrammar, OursIsTheLibrarys) {
    testkit::fixture_db db("qe-delays|delays,\n\tcols#80,\n");
    setenv("TERMINFO", db.path().c_str(), 1);
    int status = 0;
    ASSERT_EQ(ti::setup_terminal("qe-delays", 1, &status), 0);
    qe::set_delay_limits(UNBOUNDED);
    const char alphabet[] = "$<>5.*/x";
    const size_t letters = sizeof alphabet - 1;
    std::vector<std::string> probes;
    std::vector<std::string> layer = {""};
    for (int length = 1; length <= 6; ++length) {
        std::vector<std::string> next;
        for (const std::string &text : layer)
            for (size_t k = 0; k < letters; ++k) next.push_back(text + alphabet[k]);
        probes.insert(probes.end(), next.begin(), next.end());
        layer = std::move(next);
    }
    unsigned seed = 12345;
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        const int length = 7 + static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % 24;
        for (int k = 0; k < length; ++k)
            text += alphabet[((seed = seed * 1103515245u + 12345u) >> 16) % letters];
        probes.push_back(text);
    }
    int mismatches = 0;
    for (const std::string &text : probes) {
        library_output.clear();
        ti::put_string(text.c_str(), 1, collect);
        const std::string ours = testkit::captured_output(
            [&](FILE *out) { qe::write_without_padding(out, text.c_str()); });
        if (ours != library_output && ++mismatches <= 20)
            ADD_FAILURE() << "\"" << text << "\": the library writes \"" << library_output
                          << "\", we leave \"" << ours << "\"";
        // With no budget every delay is "$<0>", and the text is the same.
        const std::string whole = library_output;
        qe::set_delay_limits({0, 0, 0});
        library_output.clear();
        ti::put_string(text.c_str(), 1, collect);
        qe::set_delay_limits(UNBOUNDED);
        if (library_output != whole && ++mismatches <= 20)
            ADD_FAILURE() << "\"" << text << "\" without its delays' time: the library writes \""
                          << library_output << "\", not \"" << whole << "\"";
    }
    EXPECT_EQ(mismatches, 0) << "of " << probes.size();
    qe::set_delay_limits(qe::DELAY_LIMITS);
    ti::release_terminal();
    unsetenv("TERMINFO");
}

// The pad characters counted as the library writes them: at each speed,
// a pad bound of exactly what it writes for a delay keeps the delay, and
// one byte less takes it away.
TEST(DelayGrammar, PadCharactersAreCountedAsTheLibraryWritesThem) {
    testkit::fixture_db db("qe-pads|pads,\n\tcols#80,\n");
    setenv("TERMINFO", db.path().c_str(), 1);
    int status = 0;
    ASSERT_EQ(ti::setup_terminal("qe-pads", 1, &status), 0);
    const short saved_speed = ti::output_speed();
    const speed_t speeds[] = {B300, B9600, B38400, B115200, B4000000};
    const char *const delays[] = {"x$<1>", "x$<7.5/>", "x$<100>", "x$<333/>"};
    for (speed_t speed : speeds) {
        ti::set_output_speed(static_cast<short>(speed));
        for (const char *delay : delays) {
            qe::set_delay_limits(UNBOUNDED);
            library_output.clear();
            ti::put_string(delay, 1, collect);
            const long pads = static_cast<long>(library_output.size()) - 1;
            qe::set_delay_limits({1L << 40, 1L << 40, pads});
            library_output.clear();
            ti::put_string(delay, 1, collect);
            EXPECT_EQ(static_cast<long>(library_output.size()), pads + 1)
                << delay << " at " << speed;
            if (pads == 0) continue;
            qe::set_delay_limits({1L << 40, 1L << 40, pads - 1});
            library_output.clear();
            ti::put_string(delay, 1, collect);
            EXPECT_EQ(library_output, "x") << delay << " at " << speed;
        }
    }
    ti::set_output_speed(saved_speed);
    qe::set_delay_limits(qe::DELAY_LIMITS);
    ti::release_terminal();
    unsetenv("TERMINFO");
}
