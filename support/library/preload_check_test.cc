#include "library/preload_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "entry/entry_reader.h"
#include "library/db_locations.h"
#include "fixture_db.h"
#include "hex_text.h"
#include "search_environment.h"
#include "temp_dir.h"
#include "library/terminfo.h"
#include "entry/termtype.h"
#include "library/tparm_analyze.h"

namespace {

const char *const SOURCE = "pc|preload check,\n\tcols#80, lines#24, hts=\\EH, tbc=\\E[3g,\n";

// TERMINFO set to a fresh database for each test; HOME and TERMINFO_DIRS
// unset so that only it and the system list are searched.
class PreloadCheck : public ::testing::Test {
protected:
    void SetUp() override { setenv("TERMINFO", db.path().c_str(), 1); }
    void TearDown() override { ti::release_terminal(); }
    testkit::search_environment search;  // the three unset, put back after
    testkit::temp_dir db;
};

std::string choice_text(const qe::description_choice &choice) {
    return std::string(choice.found ? "loads " : "refuses ") + choice.path + " refused " +
           choice.refused + " " + qe::refusal_text(choice.refusal);
}

TEST_F(PreloadCheck, Verdicts) {
    std::string error;
    ASSERT_TRUE(testkit::compile_terminfo(db.path(), SOURCE, &error)) << error;
    const std::string good = testkit::read_file(db.path() + "/p/pc");
    ASSERT_GT(good.size(), 12u);
    db.write_file("c/cut", good.substr(0, good.size() - 3));
    std::string bad_offset = good;
    bad_offset[4] = '\x7f';  // names size far past the end
    db.write_file("b/badsize", bad_offset);
    ASSERT_EQ(mkfifo((db.path() + "/p/pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((db.path() + "/f").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((db.path() + "/f/folder").c_str(), 0700), 0);

    struct verdict_case {
        const char *name;
        bool found;
        std::string path;     // the file loaded
        std::string refused;  // the first file refused
        const char *why;
    };
    // clang-format off
    const verdict_case cases[] = {
        {"pc", true, db.path() + "/p/pc", "", ""},
        {"preload check", false, "", "", ""},
        {"cut", false, "", db.path() + "/c/cut", "corrupt"},
        {"badsize", false, "", db.path() + "/b/badsize", "corrupt"},
        {"pipe", false, "", db.path() + "/p/pipe", "not a regular file"},
        {"folder", false, "", db.path() + "/f/folder", "not a regular file"},
        {"nosuch-type", false, "", "", ""},
        {"../terminfo/p/pc", false, "", "", ""},
    };
    // clang-format on
    qe::entry_buffer buffer;
    for (const verdict_case &c : cases) {
        const qe::description_choice choice = qe::choose_description(c.name, &buffer);
        EXPECT_EQ(choice.found, c.found) << c.name;
        EXPECT_EQ(choice.path, c.path) << c.name;
        EXPECT_EQ(choice.refused, c.refused) << c.name;
        EXPECT_STREQ(qe::refusal_text(choice.refusal), c.why) << c.name;
    }
    const qe::description_choice choice = qe::choose_description("pc", &buffer);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(buffer.bytes), choice.size), good)
        << "the bytes judged are the bytes to load";
}

// A file the check refuses, or one that cannot be opened, is passed over as
// the library passes over a file it cannot use: the next location decides.
TEST_F(PreloadCheck, ARefusedFileIsPassedOver) {
    testkit::temp_dir later;
    std::string error;
    ASSERT_TRUE(testkit::compile_terminfo(later.path(), SOURCE, &error)) << error;
    setenv("TERMINFO_DIRS", later.path().c_str(), 1);
    qe::entry_buffer buffer;
    const std::string first = db.path() + "/p/pc", second = later.path() + "/p/pc";
    EXPECT_EQ(choice_text(qe::choose_description("pc", &buffer)), "loads " + second + " refused  ");

    db.write_file("p/pc", "garbage");
    EXPECT_EQ(choice_text(qe::choose_description("pc", &buffer)),
              "loads " + second + " refused " + first + " corrupt");
    const std::vector<qe::judged_file> files = qe::judge_description_files("pc");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].path, first);
    EXPECT_EQ(files[0].verdict, qe::file_verdict::malformed);
    EXPECT_EQ(files[1].path, second);
    EXPECT_EQ(files[1].verdict, qe::file_verdict::sound);
    EXPECT_EQ(qe::first_sound_file(files), 1u) << "the file the programs load";
    EXPECT_EQ(qe::first_sound_file({files[0]}), 1u) << "none loads";
    EXPECT_EQ(qe::first_sound_file({}), 0u);

    unlink(first.c_str());
    ASSERT_EQ(mkfifo(first.c_str(), 0600), 0);
    EXPECT_EQ(choice_text(qe::choose_description("pc", &buffer)),
              "loads " + second + " refused " + first + " not a regular file");

    if (geteuid() != 0) {  // root opens anything
        unlink(first.c_str());
        db.write_file("p/pc", "garbage");
        chmod(first.c_str(), 0);
        EXPECT_EQ(choice_text(qe::choose_description("pc", &buffer)),
                  "loads " + second + " refused  ");
        EXPECT_EQ(qe::judge_description_files("pc").front().verdict, qe::file_verdict::cannot_open);
    }
}

// TERMINFO holding an entry itself ("hex:"): a candidate when the name is
// one of its names, judged like a file; a malformed one is refused.
TEST_F(PreloadCheck, AnEntryHeldInTerminfo) {
    std::string error;
    ASSERT_TRUE(testkit::compile_terminfo(db.path(), SOURCE, &error)) << error;
    const std::string good = testkit::read_file(db.path() + "/p/pc");
    const auto hex = [](const std::string &bytes) { return "hex:" + testkit::hex_text(bytes); };
    qe::entry_buffer buffer;
    setenv("TERMINFO", hex(good).c_str(), 1);
    for (const char *name : {"pc", "preload check"}) {
        const qe::description_choice choice = qe::choose_description(name, &buffer);
        EXPECT_TRUE(choice.found) << name;
        EXPECT_EQ(choice.path, qe::ENCODED_ENTRY_LABEL) << name;
    }
    EXPECT_FALSE(qe::choose_description("other", &buffer).found) << "names that do not match";
    setenv("TERMINFO", hex(good.substr(0, good.size() - 2)).c_str(), 1);
    const qe::description_choice cut = qe::choose_description("pc", &buffer);
    EXPECT_FALSE(cut.found);
    EXPECT_EQ(cut.refused, qe::ENCODED_ENTRY_LABEL);
}

// setup_terminal hands a refused file to no library: it fails as for an
// unknown type and names the file; a sound one loads from its bytes, and
// the environment is as it was after.
TEST_F(PreloadCheck, SetupTerminalLoadsWhatTheCheckAccepted) {
    std::string error;
    ASSERT_TRUE(testkit::compile_terminfo(db.path(), SOURCE, &error)) << error;
    testkit::temp_dir private_parent;
    setenv("TMPDIR", private_parent.path().c_str(), 1);
    setenv("HOME", "/nonexistent-home", 1);
    int status = 7;
    ASSERT_EQ(ti::setup_terminal("pc", 1, &status), 0);
    EXPECT_EQ(ti::refused_description(), nullptr);
    EXPECT_EQ(ti::number(ti::number_cap::columns), 80);
    EXPECT_STREQ(getenv("TERMINFO"), db.path().c_str());
    EXPECT_STREQ(getenv("HOME"), "/nonexistent-home");
    EXPECT_EQ(getenv("TERMINFO_DIRS"), nullptr);
    EXPECT_TRUE(testkit::files_named(private_parent.path(), "qeterm-load").empty())
        << "the private directory is gone";
    unsetenv("TMPDIR");

    // The FIFO would stall the library's loader for good.
    ASSERT_EQ(mkfifo((db.path() + "/p/pipe").c_str(), 0600), 0);
    status = 7;
    EXPECT_EQ(ti::setup_terminal("pipe", 1, &status), -1);
    EXPECT_EQ(status, 0);
    ASSERT_NE(ti::refused_description(), nullptr);
    EXPECT_EQ(std::string(ti::refused_description()), db.path() + "/p/pipe");
    EXPECT_STREQ(ti::refusal_reason(), "not a regular file");

    // Without a type the check looks at TERM, as the library does.
    setenv("TERM", "pipe", 1);
    EXPECT_EQ(ti::setup_terminal(nullptr, 1, nullptr), -1);
    unsetenv("TERM");

    // Names the library never searches for, and a name no file bears.
    for (const char *name : {"nosuch-type", "..", "../terminfo/p/pc", ""}) {
        status = 7;
        EXPECT_EQ(ti::setup_terminal(name, 1, &status), -1) << name;
        EXPECT_EQ(status, 0) << name;
        EXPECT_EQ(ti::refused_description(), nullptr) << name;
    }
}

// The descriptions fuzzing found, kept in fuzz/regressions/ as the
// description target's input: a mode byte, then an entry file (even) or the
// NUL-separated strings it compiles (odd). Every entry file our reader
// rejects, one the library faulted on, is refused before the library sees
// it, and the others load (one asks for hours of delays); every set of
// strings holds one that the tparm guard refuses.
TEST_F(PreloadCheck, TheDescriptionsFuzzingFoundAreRefused) {
    const std::vector<testkit::named_file> kept =
        testkit::files_named(QE_FUZZ_REGRESSIONS, "description-");
    ASSERT_GE(kept.size(), 13u) << QE_FUZZ_REGRESSIONS;
    for (const auto &[name, input] : kept) {
        ASSERT_GT(input.size(), 1u) << name;
        const std::string body = input.substr(1);
        if ((input[0] & 1) == 0) {
            const std::string path = db.write_file("f/fz", body);
            qe::termtype record;
            if (qe::read_entry_bytes(reinterpret_cast<const unsigned char *>(body.data()),
                                     body.size(), &record) > 0) {
                EXPECT_EQ(ti::setup_terminal("fz", 1, nullptr), 0) << name;
                ti::release_terminal();
                continue;
            }
            int status = 7;
            EXPECT_EQ(ti::setup_terminal("fz", 1, &status), -1) << name;
            EXPECT_EQ(status, 0) << name;
            ASSERT_NE(ti::refused_description(), nullptr) << name;
            EXPECT_EQ(std::string(ti::refused_description()), path) << name;
        } else {
            bool refused = false;
            for (size_t start = 0; start < body.size();) {
                const std::string piece = body.substr(start, body.find('\0', start) - start);
                start += piece.size() + 1;
                refused = refused || qe::tparm_refusal(piece.c_str()) != nullptr;
            }
            EXPECT_TRUE(refused) << name;
        }
    }
}

}  // namespace
