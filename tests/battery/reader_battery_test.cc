// The malformed-database battery, first half: every variant of every sample
// entry through our compiled-entry reader, in process. The second half
// (program_battery_test.cc) runs the programs over a selection of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "battery_samples.h"
#include "entry/entry_reader.h"
#include "mutations.h"
#include "entry/termtype.h"

namespace battery {
namespace {

constexpr size_t INSTALLED_SAMPLES = 24;
constexpr int SHARDS = 4;  // CTest runs them side by side

struct kind_counts {
    int accepted = 0;
    int rejected = 0;
};

class ReaderBattery : public ::testing::TestWithParam<int> {};

TEST_P(ReaderBattery, EveryVariantIsReadOrRejectedCleanly) {
    const int shard = GetParam();
    std::string error;
    std::vector<sample_entry> samples = sample_entries(INSTALLED_SAMPLES, &error);
    ASSERT_FALSE(samples.empty()) << error;

    std::map<mutation_kind, kind_counts> counts;
    int variants = 0;
    int faults = 0;
    for (size_t s = static_cast<size_t>(shard); s < samples.size(); s += SHARDS) {
        const sample_entry &sample = samples[s];
        int for_this_sample = 0;
        auto check = [&](const mutation &m) {
            ++variants;
            ++for_this_sample;
            qe::termtype record;
            record.names = "left over";
            int result = qe::read_entry_bytes(
                reinterpret_cast<const unsigned char *>(m.bytes.data()), m.bytes.size(), &record);
            bool sound;
            if (result > 0) {
                ++counts[m.kind].accepted;
                sound = !record.names.empty() && record.booleans.size() == qe::STANDARD_BOOLEANS &&
                        record.numbers.size() == qe::STANDARD_NUMBERS &&
                        record.strings.size() == qe::STANDARD_STRINGS;
                for (int number : record.numbers) sound = sound && number >= qe::NUMBER_CANCELLED;
            } else {
                ++counts[m.kind].rejected;
                sound = record.names.empty() && record.booleans.empty() && record.numbers.empty() &&
                        record.strings.empty() && record.extended.empty();
            }
            if (!sound && ++faults <= 20) {
                ADD_FAILURE() << sample.name << ", " << kind_name(m.kind) << " (" << m.detail
                              << "): result " << result << " with a record that does not fit it";
            }
        };
        for_each_mutation(sample.bytes, check);
        for_each_hostile_variant(sample.bytes, check);
        // "Several thousand ways" for every sample, the smallest included.
        EXPECT_GE(for_this_sample, 2000) << sample.name;
    }
    EXPECT_EQ(faults, 0);

    // Each kind of structural damage is met and caught at least sometimes (a
    // kind never caught would test nothing). Markers in the wrong place are
    // values the reader takes leniently, as absent; hostile strings are
    // well-formed entries.
    for (mutation_kind kind :
         {mutation_kind::truncated, mutation_kind::flipped, mutation_kind::header_field,
          mutation_kind::string_offset, mutation_kind::extended_header,
          mutation_kind::extended_trailer, mutation_kind::names}) {
        EXPECT_GT(counts[kind].rejected, 0) << kind_name(kind);
    }
    EXPECT_GT(counts[mutation_kind::marker].accepted, 0);
    EXPECT_EQ(counts[mutation_kind::hostile_string].rejected, 0);
    printf("shard %d of %zu samples: %d variants\n", shard, samples.size(), variants);
    for (const auto &[kind, count] : counts) {
        printf("  %-16s %7d accepted %7d rejected\n", kind_name(kind), count.accepted,
               count.rejected);
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, ReaderBattery, ::testing::Range(0, SHARDS));

}  // namespace
}  // namespace battery
