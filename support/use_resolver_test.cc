#include "use_resolver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UseResolver, LeftmostSourceWins) {
    qe::free_source_entries();
    const std::string text = "a|desc, cols#132, use=b,\nb|desc, cols#80, lines#24,\n";
    ASSERT_EQ(qe::read_source_text(text.data(), text.size()), 0);
    std::vector<qe::resolved_entry> out;
    std::string messages;
    EXPECT_EQ(qe::resolve_uses(qe::_qe_head, "f", &out, &messages), 0);
    // A fatal check, because out[0] is read below.
    ASSERT_EQ(out.size(), 2u);
    ASSERT_TRUE(out[0].ok);
    EXPECT_EQ(out[0].type.numbers[0], 132);
    EXPECT_EQ(out[0].type.numbers[2], 24);
    qe::free_source_entries();
}

}  // namespace
