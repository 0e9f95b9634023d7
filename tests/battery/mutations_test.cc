/*
 * Checks the mutation generator on compiled fixtures. Each test compiles a named fixture to bytes,
 * then either reads the section layout straight from them or collects what the visitor callbacks
 * receive. The layout parser also serves as the judge of generated variants, so its own test comes
 * first.
 */
#include "mutations.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "battery_samples.h"

namespace battery {
namespace {

std::string fixture_bytes(const char *name) {
    for (const fixture_entry &fixture : fixture_entries()) {
        if (std::string(fixture.name) != name) continue;
        std::string bytes, error;
        EXPECT_TRUE(compile_fixture(fixture, &bytes, &error)) << error;
        return bytes;
    }
    // ADD_FAILURE does not stop the test, so the caller goes on with an empty entry.
    ADD_FAILURE() << "no fixture " << name;
    return "";
}

TEST(Mutations, LayoutOfAFixture) {
    std::string bytes = fixture_bytes("qe-ext");
    entry_layout layout = parse_layout(bytes);
    ASSERT_TRUE(layout.valid);
    EXPECT_FALSE(layout.wide_numbers);
    // The stored size counts the closing NUL: 34 characters give 35.
    EXPECT_EQ(layout.names_size,
              static_cast<int>(std::string("qe-ext|extended capability fixture").size() + 1));
    EXPECT_TRUE(layout.extended);
    EXPECT_EQ(layout.extended_header[0], 2);  // AX, XT
    EXPECT_EQ(layout.extended_header[1], 1);  // U8
    EXPECT_EQ(layout.extended_header[2], 5);  // Cs, Ms, E3, kDC3, Smulx
    EXPECT_EQ(layout.extended_at % 2, 0u);

    entry_layout wide = parse_layout(fixture_bytes("qe-wide"));
    ASSERT_TRUE(wide.valid);
    EXPECT_TRUE(wide.wide_numbers);
    EXPECT_FALSE(parse_layout("short").valid);
}

TEST(Mutations, EveryKindAndTheSameEachTime) {
    std::string bytes = fixture_bytes("qe-ext");
    std::map<mutation_kind, int> kinds;
    std::set<std::string> details;
    std::string first_pass;
    for_each_mutation(bytes, [&](const mutation &m) {
        ++kinds[m.kind];
        details.insert(kind_name(m.kind) + std::string(": ") + m.detail);
        EXPECT_TRUE(m.bytes != bytes) << m.detail;
        first_pass += m.bytes;
    });
    for_each_hostile_variant(bytes, [&](const mutation &m) { ++kinds[m.kind]; });
    // Compared before the lookups below, because operator[] would insert a missing kind with count
    // 0 and raise the size.
    EXPECT_EQ(kinds.size(), 9u);
    // One cut for each length from 0 to size - 1.
    EXPECT_EQ(kinds[mutation_kind::truncated], static_cast<int>(bytes.size()));
    EXPECT_GT(kinds[mutation_kind::flipped], 3 * static_cast<int>(bytes.size()));
    EXPECT_TRUE(details.count("names: 129 bytes"));
    EXPECT_TRUE(details.count("extended trailer: extended section over the size limit"));

    std::string second_pass;
    for_each_mutation(bytes, [&](const mutation &m) { second_pass += m.bytes; });
    EXPECT_EQ(first_pass, second_pass);
}

TEST(Mutations, NamesOfAGivenSize) {
    std::string bytes = fixture_bytes("qe-basic");
    entry_layout original = parse_layout(bytes);
    for_each_mutation(bytes, [&](const mutation &m) {
        if (m.kind != mutation_kind::names || (m.detail != "128 bytes" && m.detail != "129 bytes"))
            return;
        entry_layout layout = parse_layout(m.bytes);
        // A failed ASSERT returns only from this lambda; later variants are still visited.
        ASSERT_TRUE(layout.valid) << m.detail;
        EXPECT_EQ(layout.names_size, m.detail == "128 bytes" ? 128 : 129);
        EXPECT_EQ(layout.string_count, original.string_count);
        // Going from 128 to 129 flips the parity of what precedes the numbers, so with the same
        // booleans exactly one of the two needs a pad byte.
        EXPECT_EQ(layout.numbers_at % 2, 0u);
    });
}

}  // namespace
}  // namespace battery
