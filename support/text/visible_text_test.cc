/*
 * Runs one table of raw and shown texts through the writer, the string builder, the length and the
 * control test, so that the four cannot drift apart.
 */
#include "text/visible_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "captured_output.h"

namespace qe {
namespace {

// Collects what write_visible sends to a stream, its unchanged-text shortcut included.
std::string visible(const std::string &text) {
    return testkit::captured_output([&](FILE *out) { write_visible(out, text.c_str()); });
}

TEST(VisibleText, ControlCharactersInCaretForm) {
    // Literals are split where a hex digit would otherwise join the escape before it. In the first
    // ill-formed case E0 needs a second byte of at least A0, so 82 ends the sequence: E0 passes
    // alone, then 82 and 9B become M-^B and M-^[.
    struct {
        std::string text, shown;
    } const cases[] = {
        {"vt100", "vt100"},
        {"", ""},
        {"\x1b[2J", "^[[2J"},
        {"a\x7f"
         "b",
         "a^?b"},
        {"\x01\x1f", "^A^_"},
        {"tab\there\nnl", "tab^Ihere^Jnl"},
        {"\r", "^M"},
        {"^ stays", "^ stays"},
        // C1 controls, raw and in UTF-8, are shown too.
        {"\x9b"
         "2J",
         "M-^[2J"},
        {"\xc2\x9b"
         "2J",
         "M-^[2J"},
        {"\x80\x9f", "M-^@M-^_"},
        {"\xc2\x80\xc2\x9f", "M-^@M-^_"},
        {"\x90"
         "P",
         "M-^PP"},
        // Valid UTF-8 passes, continuation bytes from 0x80 to 0x9F included.
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"\xc2\xa0\xc2\xbf", "\xc2\xa0\xc2\xbf"},
        {"\xc5\x80\xe2\x80\x9b\xf0\x9f\x98\x80", "\xc5\x80\xe2\x80\x9b\xf0\x9f\x98\x80"},
        // Ill-formed sequences are taken byte by byte.
        {"\xe0\x82\x9b", "\xe0M-^BM-^["},
        {"\xc2", "\xc2"},
        {"\xc2"
         "A",
         "\xc2"
         "A"},
        {"\xe2\x80", "\xe2M-^@"},
        {"\xff\xa0", "\xff\xa0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(visible(c.text), c.shown) << c.text;
        EXPECT_EQ(visible_string(c.text.c_str()), c.shown) << c.text;
        EXPECT_EQ(visible_length(c.text.c_str()), c.shown.size()) << c.text;
        // Rewriting a control always changes the text, so a difference between the columns means
        // one was present.
        EXPECT_EQ(has_control_chars(c.text.c_str()), c.text != c.shown) << c.text;
    }
}

}  // namespace
}  // namespace qe
