/*
 * Puts one table of texts through the writer, the length count and the control test, so the three
 * must agree on every row.
 */
#include "visible_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "captured_output.h"

namespace termlist {
namespace {

std::string visible(const std::string &text) {
    return testkit::captured_output([&](FILE *out) { write_visible(out, text.c_str()); });
}

TEST(VisibleText, ControlCharactersInCaretForm) {
    // The literal "a\x7f" "b" is split because the hex escape would otherwise take the b as
    // another digit.
    struct {
        std::string text, shown;
    } const cases[] = {
        {"vt100", "vt100"},
        {"", ""},
        {"\x1b[2J", "^[[2J"},
        {"a\x7f" "b", "a^?b"},
        {"\x01\x1f", "^A^_"},
        {"tab\there\nnl", "tab^Ihere^Jnl"},
        {"\r", "^M"},
        {"^ stays", "^ stays"},
        {"caf\xc3\xa9 \x9b", "caf\xc3\xa9 \x9b"},  // bytes above 127 pass as they are
    };
    for (const auto &c : cases) {
        EXPECT_EQ(visible(c.text), c.shown) << c.text;
        // For a, DEL, b the three bytes count as 4.
        EXPECT_EQ(visible_length(c.text.c_str()), c.shown.size()) << c.text;
        EXPECT_EQ(has_control_chars(c.text.c_str()), c.text != c.shown) << c.text;
    }
}

}  // namespace
}  // namespace termlist
