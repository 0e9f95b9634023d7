#include "source_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SourceReader, ReadsEntriesInFileOrder) {
    qe::free_source_entries();
    const std::string text = "a|first, am, use=b,\nb|second, cols#80,\n";
    EXPECT_EQ(qe::read_source_text(text.data(), text.size()), 0);
    ASSERT_NE(qe::_qe_head, nullptr);
    EXPECT_EQ(qe::_qe_head->type.names, "a|first");
    ASSERT_EQ(qe::_qe_head->uses.size(), 1u);
    EXPECT_EQ(qe::_qe_head->uses[0].name, "b");
    ASSERT_NE(qe::_qe_head->next, nullptr);
    EXPECT_EQ(qe::_qe_head->next->type.names, "b|second");
    EXPECT_EQ(qe::_qe_head->next->type.numbers[0], 80);
    qe::free_source_entries();
}

}  // namespace
