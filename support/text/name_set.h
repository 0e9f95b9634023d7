// A set of names that live elsewhere (a list, a table, the bytes of a
// file), held by their numbers: the one hash table of the suite. Open
// addressing with linear probing, never more than half full, so a lookup
// costs a probe or two. The caller says how to tell whether a number's name
// is the one sought and, for a set that grows, how to hash a number's name;
// both are inlined, so a lookup costs what a table written for the purpose
// would.
//
//     size_t slot = find_slot(set, name_hash(name, length), same_name);
//     if (holds(set, slot)) ... number_at(set, slot) ...
//     else put(set, slot, number);  // after make_room, if it may grow
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qe {

// FNV-1a over the name's bytes.
inline uint32_t name_hash(const char *name, size_t length) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < length; ++i)
        hash = (hash ^ static_cast<unsigned char>(name[i])) * 16777619u;
    return hash;
}

// The same over a name that ends at its NUL, in one pass.
inline uint32_t name_hash(const char *name) {
    uint32_t hash = 2166136261u;
    for (; *name != '\0'; ++name) hash = (hash ^ static_cast<unsigned char>(*name)) * 16777619u;
    return hash;
}

struct name_set {
    std::vector<uint32_t> slots;  // number + 1; 0 is a free slot
    size_t mask = 0;              // slots.size() - 1, a power of two less one
    size_t used = 0;
};

// The fewest slots a set has.
constexpr size_t NAME_SET_MIN_SLOTS = 16;

// Empties `set`, sized for `count` names without growing: at least twice
// `count` slots. Memory it already has is kept and reused.
void clear_for(name_set &set, size_t count);

// Where the search for a name whose hash is `hash` ends: the slot of the
// number whose name `same(number)` accepts, or the free slot the name would
// take. The set must have slots (clear_for or make_room).
// The first slot to try for `hash`: its high bits folded onto the low ones,
// which alone depend on the last bytes of a name.
inline size_t first_slot(const name_set &set, uint32_t hash) {
    return (hash ^ (hash >> 16)) & set.mask;
}

template <typename Same>
size_t find_slot(const name_set &set, uint32_t hash, Same same) {
    size_t slot = first_slot(set, hash);
    while (set.slots[slot] != 0 && !same(set.slots[slot] - 1)) slot = (slot + 1) & set.mask;
    return slot;
}

// Whether find_slot's slot holds a number, and which.
inline bool holds(const name_set &set, size_t slot) { return set.slots[slot] != 0; }
inline uint32_t number_at(const name_set &set, size_t slot) { return set.slots[slot] - 1; }

// Puts `number` into the free slot that find_slot gave.
inline void put(name_set &set, size_t slot, uint32_t number) {
    set.slots[slot] = number + 1;
    ++set.used;
}

// Before a name is sought that may be put: when one more would fill the set
// past half, it doubles (NAME_SET_MIN_SLOTS at first) and every number goes
// back in by `hash_of(number)`.
template <typename HashOf>
void make_room(name_set &set, HashOf hash_of) {
    if (2 * (set.used + 1) <= set.slots.size()) return;
    std::vector<uint32_t> old(set.slots.empty() ? NAME_SET_MIN_SLOTS : 2 * set.slots.size(), 0);
    old.swap(set.slots);
    set.mask = set.slots.size() - 1;
    for (uint32_t held : old) {
        if (held == 0) continue;
        size_t slot = first_slot(set, hash_of(held - 1));
        while (set.slots[slot] != 0) slot = (slot + 1) & set.mask;
        set.slots[slot] = held;
    }
}

}  // namespace qe
