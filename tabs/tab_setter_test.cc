#include "tab_setter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "captured_output.h"

namespace {

using namespace tabs;

std::string sent;

int capture(int c) {
    sent.push_back(static_cast<char>(c));
    return c;
}

std::string walk(std::vector<int> stops, int width, const char *set_tab = "H") {
    stops.push_back(0);
    sent.clear();
    set_stops(stops.data(), width, set_tab, capture);
    return sent;
}

std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

TEST(SetStops, WalksTheLineWithBlanks) {
    const struct {
        std::vector<int> stops;
        int width;
        std::string expected;
    } cases[] = {
        // The worked examples: list 1,10,20 on 25 columns, and -8 on 20.
        {{1, 10, 20}, 25, "\rH" + blanks(9) + "H" + blanks(10) + "H\n"},
        {{1, 9, 17, 25}, 20, "\rH" + blanks(8) + "H" + blanks(8) + "H" + blanks(3) + "\n"},
        {{8, 16, 24, 32}, 20, "\r" + blanks(7) + "H" + blanks(8) + "H" + blanks(4) + "\n"},
        // A stop at the last column is set; one past it is not.
        {{5, 10}, 10, "\r" + blanks(4) + "H" + blanks(5) + "H\n"},
        {{5, 11}, 10, "\r" + blanks(4) + "H" + blanks(5) + "\n"},
        // Every stop beyond the screen: blanks to the last column only.
        {{100, 200}, 10, "\r" + blanks(9) + "\n"},
        {{2147483647}, 10, "\r" + blanks(9) + "\n"},
        // Nothing to set.
        {{}, 10, "\r\n"},
        {{0, 5}, 10, "\r\n"},
        {{1}, 1, "\rH\n"},
        {{2}, 1, "\r\n"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(walk(c.stops, c.width), c.expected) << c.width;
    }
}

TEST(SetStops, ParameterGetsTheColumn) {
    EXPECT_EQ(walk({3, 12}, 20, "<%p1%d>"), "\r  <3>" + blanks(9) + "<12>\n");
}

// A description whose set_tab takes a parameter as a string once made
// tparm read the column number as a pointer (a crash on any list). Such a
// parameter now gets the column as text (and a later one "0").
TEST(SetStops, StringParameterGetsTheColumnAsText) {
    EXPECT_EQ(walk({3, 12}, 20, "<%p1%s>"), "\r  <3>" + blanks(9) + "<12>\n");
    EXPECT_EQ(walk({3}, 20, "<%p1%d%p2%s%p3%l%d>"), "\r  <301>\n");
}

std::string ruler(const char *list_text, std::vector<int> stops, int width) {
    stops.push_back(0);
    return testkit::captured_output(
        [&](FILE *out) { show_ruler(out, list_text, stops.data(), width); });
}

TEST(ShowRuler, WorkedExamples) {
    EXPECT_EQ(ruler("1,10,20", {1, 10, 20}, 25),
              "tabs 1,10,20\n"
              "----+----1----+----2----+\n"
              "*--------*---------*-----\n"
              "*\t*\t*\t+\n");
    // -8: stops at 1, 9, 17 and then 25, past the width, so no "+".
    EXPECT_EQ(ruler("8", {1, 9, 17, 25}, 20),
              "tabs 8\n"
              "----+----1----+----2\n"
              "*-------*-------*---\n"
              "*\t*\t*\n");
}

TEST(ShowRuler, EdgesOfTheScreen) {
    // No stops at all: every column "-", and one tab to show the next stop.
    EXPECT_EQ(ruler("0", {}, 12), "tabs 0\n----+----1--\n------------\n\t+\n");
    EXPECT_EQ(ruler(",5", {0, 5}, 6), "tabs ,5\n----+-\n------\n\t+\n");
    // A stop at the last column is shown; the list ended, so "+" follows.
    EXPECT_EQ(ruler("3,7", {3, 7}, 7), "tabs 3,7\n----+--\n--*---*\n\t*\t*\t+\n");
    EXPECT_EQ(ruler("1", {1}, 1), "tabs 1\n-\n*\n*\t+\n");
    EXPECT_EQ(ruler("2,9", {2, 9}, 5), "tabs 2,9\n----+\n-*---\n\t*\n");
}

TEST(ShowRuler, MarksAfterNineAreLetters) {
    const std::string out = ruler("1", {1}, 125);
    const size_t scale = out.find('\n') + 1;
    const std::string line = out.substr(scale, out.find('\n', scale) - scale);
    ASSERT_EQ(line.size(), 125u);
    EXPECT_EQ(line.substr(80, 20), "----+----9----+----A");
    EXPECT_EQ(line.substr(100, 25), "----+----B----+----C----+");
}

TEST(ShowRuler, WideScreensKeepEveryColumn) {
    const int width = 2100;
    const std::string out = ruler("1", {1}, width);
    const size_t scale = out.find('\n') + 1;
    const size_t stops = out.find('\n', scale) + 1;
    EXPECT_EQ(stops - scale, static_cast<size_t>(width) + 1);
    EXPECT_EQ(out[scale + 2004], '+');
    EXPECT_EQ(out.substr(stops, 3), "*--");
    EXPECT_EQ(out.find('\n', stops) - stops, static_cast<size_t>(width));
}

// The marks once followed the letters into DEL, C1 codes and, past column
// 2000, NUL, BEL, ESC and a newline that split the scale. Every mark is
// printable ASCII now; up to column 710 they are those of before: 1-9, then
// "A" onwards (the letter of column 100 plus the blocks after it).
TEST(ShowRuler, EveryMarkIsPrintable) {
    const int width = 2600;
    const std::string out = ruler("1", {1}, width);
    const size_t scale = out.find('\n') + 1;
    const std::string line = out.substr(scale, static_cast<size_t>(width));
    ASSERT_EQ(out[scale + static_cast<size_t>(width)], '\n');
    for (int column = 1; column <= width; ++column) {
        const char c = line[static_cast<size_t>(column - 1)];
        ASSERT_TRUE(c >= '!' && c <= '~') << "column " << column << ": " << static_cast<int>(c);
        if (column % 10 == 0) {
            const int block = column / 10;
            EXPECT_EQ(c, block_mark(block)) << column;
            EXPECT_NE(c, '-');
            EXPECT_NE(c, '+');
            if (block <= 9) {
                EXPECT_EQ(c, '0' + block) << column;
            } else if (block <= 71) {
                EXPECT_EQ(c, 'A' + block - 10) << column;
            }
        } else {
            EXPECT_EQ(c, column % 10 == 5 ? '+' : '-') << column;
        }
    }
    EXPECT_EQ(line[709], '~');  // column 710, the last of the first run
    EXPECT_EQ(line[719], '1');  // column 720: the run starts over
    EXPECT_EQ(line[799], '9');  // column 800
    EXPECT_EQ(line[809], 'A');  // column 810
    EXPECT_EQ(block_mark(1), '1');
    EXPECT_EQ(block_mark(10), 'A');
    EXPECT_EQ(block_mark(71), '~');
    EXPECT_EQ(block_mark(72), '1');
    EXPECT_EQ(block_mark(143), '1');
}

TEST(ShowListLine, OnlyTheList) {
    EXPECT_EQ(testkit::captured_output([](FILE *out) { show_list_line(out, "1,10,5"); }),
              "tabs 1,10,5\n");
}

}  // namespace
