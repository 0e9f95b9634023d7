// The use-dependency reports over the entries of a terminfo source file:
// -u prints what each entry uses, -U what uses each entry.
//
// The program reads the source as a stream. -u writes each entry's line as
// the reader hands the entry over and keeps nothing, so its memory is the
// same for any size of source; -U keeps only the names and the use= names
// (names_store), then writes its report from an index of them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

#include "source/source_reader.h"

namespace termlist {

// For each entry with use references, in list order: its first name, ":",
// then " name" for each reference as written, and a newline.
void report_uses(const qe::source_entry *head, FILE *out);

// For each entry E, in list order, that some reference names by one of its
// names: E's first name, ":", then " U" for every reference of every entry U
// (list order, then reference order) that names E, and a newline. A U that
// names E twice stands twice. Runs in time linear in the input and the
// output: the references are indexed by the name they give.
void report_users(const qe::source_entry *head, FILE *out);

// What -U keeps of a source: each entry's names string and each use= name
// with the entry that gives it. The texts are packed in blocks that never
// move; the arrays grow a block at a time (a deque), never copied whole, so
// that the store's peak is what it holds.
struct names_store {
    std::vector<std::unique_ptr<char[]>> blocks;
    size_t block_left = 0;  // free bytes at the end of the last block
    char *block_free = nullptr;
    std::deque<const char *> entries;  // names strings, in list order
    std::deque<const char *> uses;     // in list order, then reference order
    std::deque<uint32_t> use_owner;    // the index in `entries` of each use's entry
};

// Takes the names and the use= names of `entry` into the store.
void add_to_store(names_store &store, const qe::source_entry &entry);

// The -U report over a store, as report_users writes it.
void report_users_in(const names_store &store, FILE *out);

enum class report_outcome {
    done,
    source_errors,  // written, but the reader reported errors: entries were dropped
    cannot_open,    // nothing read or written, errno the reason; the caller says so
};

// Opens `source_file` as standard input, reads it and writes the -u report
// (`uses`) or the -U report to `out`.
report_outcome write_use_report(const char *source_file, bool uses, FILE *out);

}  // namespace termlist
