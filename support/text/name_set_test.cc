#include "text/name_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// FNV-1a's published values: the offset basis for nothing, then two texts.
TEST(NameHash, TheKnownValues) {
    EXPECT_EQ(qe::name_hash("", 0), 2166136261u);
    EXPECT_EQ(qe::name_hash("a", 1), 0xe40c292cu);
    EXPECT_EQ(qe::name_hash("foobar", 6), 0xbf9cf968u);
    EXPECT_EQ(qe::name_hash("foobar"), 0xbf9cf968u);
    EXPECT_EQ(qe::name_hash(""), 2166136261u);
    // Only `length` bytes count, not the rest of the text.
    EXPECT_EQ(qe::name_hash("a|b", 1), qe::name_hash("a", 1));
}

// A list of names entered one by one, as the readers do: each name's number
// is that of its first entry; a repeat is found and not entered again.
struct entered {
    std::vector<std::string> list;  // the numbers' names
    qe::name_set set;

    size_t slot_of(const std::string &name) const {
        return qe::find_slot(set, qe::name_hash(name.data(), name.size()),
                             [&](uint32_t n) { return list[n] == name; });
    }
    // The number of `name`, entering it when new.
    uint32_t enter(const std::string &name) {
        qe::make_room(set,
                      [&](uint32_t n) { return qe::name_hash(list[n].data(), list[n].size()); });
        const size_t slot = slot_of(name);
        if (qe::holds(set, slot)) return qe::number_at(set, slot);
        qe::put(set, slot, static_cast<uint32_t>(list.size()));
        list.push_back(name);
        return static_cast<uint32_t>(list.size() - 1);
    }
};

std::vector<std::string> numbered(const char *stem, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(stem + std::to_string(i));
    return names;
}

TEST(NameSet, EachNameHasTheNumberOfItsFirstEntry) {
    struct row {
        const char *what;
        std::vector<std::string> names;   // entered in order
        std::vector<uint32_t> numbers;    // what each entry gives back
        std::vector<std::string> absent;  // sought, never found
    };
    const std::vector<std::string> many = numbered("U", 1000);
    std::vector<uint32_t> many_numbers;
    for (uint32_t i = 0; i < 1000; ++i) many_numbers.push_back(i);
    std::vector<std::string> many_twice = many;
    many_twice.insert(many_twice.end(), many.rbegin(), many.rend());
    std::vector<uint32_t> many_twice_numbers = many_numbers;
    many_twice_numbers.insert(many_twice_numbers.end(), many_numbers.rbegin(), many_numbers.rend());
    // clang-format off
    const row rows[] = {
        {"one name", {"cup"}, {0}, {"cu", "cupx", ""}},
        {"a repeat right after", {"am", "am"}, {0, 0}, {"a", "amm"}},
        {"a repeat later", {"am", "bw", "xenl", "bw", "am"}, {0, 1, 2, 1, 0}, {"xen"}},
        {"the empty name", {"", "x", ""}, {0, 1, 0}, {"y"}},
        {"names that share a prefix", {"kf1", "kf10", "kf11", "kf1"}, {0, 1, 2, 0}, {"kf", "kf100"}},
        {"growing past the first size", many, many_numbers, {"U1000", "U", "u1"}},
        {"repeats after growing", many_twice, many_twice_numbers, {"U-1"}},
    };
    // clang-format on
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        entered e;
        ASSERT_EQ(r.names.size(), r.numbers.size());
        for (size_t i = 0; i < r.names.size(); ++i)
            EXPECT_EQ(e.enter(r.names[i]), r.numbers[i]) << i;
        // Never more than half full, and every name still found.
        EXPECT_LE(2 * e.set.used, e.set.slots.size());
        EXPECT_EQ(e.set.used, e.list.size());
        for (size_t n = 0; n < e.list.size(); ++n) {
            const size_t slot = e.slot_of(e.list[n]);
            ASSERT_TRUE(qe::holds(e.set, slot)) << e.list[n];
            EXPECT_EQ(qe::number_at(e.set, slot), n);
        }
        for (const std::string &name : r.absent)
            EXPECT_FALSE(qe::holds(e.set, e.slot_of(name))) << name;
    }
}

// Names whose hashes all land on one slot: the probe runs on past the end
// of the slots and wraps round, and each is found all the same.
TEST(NameSet, OneHashForEveryNameWrapsRound) {
    const std::vector<std::string> names = numbered("n", 8);
    qe::name_set set;
    qe::clear_for(set, names.size());
    ASSERT_EQ(set.slots.size(), qe::NAME_SET_MIN_SLOTS);
    const uint32_t last_slot = static_cast<uint32_t>(set.slots.size() - 1);
    const auto slot_of = [&](const std::string &name) {
        return qe::find_slot(set, last_slot, [&](uint32_t n) { return names[n] == name; });
    };
    for (uint32_t n = 0; n < names.size(); ++n) {
        const size_t slot = slot_of(names[n]);
        ASSERT_FALSE(qe::holds(set, slot));
        EXPECT_EQ(slot, (last_slot + n) & set.mask);
        qe::put(set, slot, n);
    }
    for (uint32_t n = 0; n < names.size(); ++n) EXPECT_EQ(qe::number_at(set, slot_of(names[n])), n);
    EXPECT_FALSE(qe::holds(set, slot_of("n8")));
}

// clear_for empties a set and keeps its memory when it is large enough;
// it sizes the set for the names to come, at least twice their count.
TEST(NameSet, ClearForEmptiesAndSizes) {
    struct row {
        size_t count;
        size_t slots;
    };
    const row rows[] = {{0, 16}, {1, 16}, {8, 16}, {9, 32}, {16, 32}, {17, 64}, {1000, 2048}};
    for (const row &r : rows) {
        qe::name_set set;
        qe::clear_for(set, r.count);
        EXPECT_EQ(set.slots.size(), r.slots) << r.count;
        EXPECT_EQ(set.mask, r.slots - 1) << r.count;
    }
    entered e;
    for (const std::string &name : numbered("x", 100)) e.enter(name);
    const size_t size = e.set.slots.size();
    const uint32_t *memory = e.set.slots.data();
    qe::clear_for(e.set, 3);
    EXPECT_EQ(e.set.used, 0u);
    EXPECT_EQ(e.set.slots.size(), size);
    EXPECT_EQ(e.set.slots.data(), memory);
    for (const std::string &name : numbered("x", 100))
        EXPECT_FALSE(qe::holds(e.set, e.slot_of(name)));
}

}  // namespace
