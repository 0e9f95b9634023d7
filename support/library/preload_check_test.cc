#include "library/preload_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "entry/entry_reader.h"
#include "fixture_db.h"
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
    void SetUp() override {
        for (const char *name : {"TERMINFO", "HOME", "TERMINFO_DIRS"}) {
            const char *value = getenv(name);
            saved.push_back({name, value != nullptr, value != nullptr ? value : ""});
            unsetenv(name);
        }
        setenv("TERMINFO", db.path().c_str(), 1);
    }
    void TearDown() override {
        ti::release_terminal();
        for (const saved_variable &v : saved) {
            if (v.set) {
                setenv(v.name, v.value.c_str(), 1);
            } else {
                unsetenv(v.name);
            }
        }
    }
    struct saved_variable {
        const char *name;
        bool set;
        std::string value;
    };
    std::vector<saved_variable> saved;
    testkit::temp_dir db;
};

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
        qe::preload_verdict verdict;
        std::string path;
    };
    const verdict_case cases[] = {
        {"pc", qe::preload_verdict::sound, db.path() + "/p/pc"},
        {"preload check", qe::preload_verdict::no_file, ""},
        {"cut", qe::preload_verdict::refused, db.path() + "/c/cut"},
        {"badsize", qe::preload_verdict::refused, db.path() + "/b/badsize"},
        {"pipe", qe::preload_verdict::refused, db.path() + "/p/pipe"},
        {"folder", qe::preload_verdict::refused, db.path() + "/f/folder"},
        {"nosuch-type", qe::preload_verdict::no_file, ""},
    };
    for (const verdict_case &c : cases) {
        const qe::preload_result result = qe::check_description(c.name);
        EXPECT_EQ(result.verdict, c.verdict) << c.name;
        EXPECT_EQ(result.path, c.path) << c.name;
    }
}

// The first file decides, whatever the later ones hold; one that cannot be
// opened is passed over, as the library passes it over.
TEST_F(PreloadCheck, TheFirstFileThatOpensDecides) {
    testkit::temp_dir later;
    std::string error;
    ASSERT_TRUE(testkit::compile_terminfo(later.path(), SOURCE, &error)) << error;
    setenv("TERMINFO_DIRS", later.path().c_str(), 1);
    EXPECT_EQ(qe::check_description("pc").verdict, qe::preload_verdict::sound);

    db.write_file("p/pc", "garbage");
    EXPECT_EQ(qe::check_description("pc").verdict, qe::preload_verdict::refused);

    if (geteuid() != 0) {  // root opens anything
        chmod((db.path() + "/p/pc").c_str(), 0);
        const qe::preload_result result = qe::check_description("pc");
        EXPECT_EQ(result.verdict, qe::preload_verdict::sound);
        EXPECT_EQ(result.path, later.path() + "/p/pc");
    }
}

// setup_terminal hands a refused file to no library: it fails as for an
// unknown type and names the file; a sound one loads as before.
TEST_F(PreloadCheck, SetupTerminalRefusesWithoutCallingTheLibrary) {
    std::string error;
    ASSERT_TRUE(testkit::compile_terminfo(db.path(), SOURCE, &error)) << error;
    int status = 7;
    ASSERT_EQ(ti::setup_terminal("pc", 1, &status), 0);
    EXPECT_EQ(ti::refused_description(), nullptr);
    EXPECT_EQ(ti::number(ti::number_cap::columns), 80);

    // The FIFO would stall the library's loader for good.
    ASSERT_EQ(mkfifo((db.path() + "/p/pipe").c_str(), 0600), 0);
    status = 7;
    EXPECT_EQ(ti::setup_terminal("pipe", 1, &status), -1);
    EXPECT_EQ(status, 0);
    ASSERT_NE(ti::refused_description(), nullptr);
    EXPECT_EQ(std::string(ti::refused_description()), db.path() + "/p/pipe");

    // Without a type the check looks at TERM, as the library does.
    setenv("TERM", "pipe", 1);
    EXPECT_EQ(ti::setup_terminal(nullptr, 1, nullptr), -1);
    unsetenv("TERM");

    status = 7;
    EXPECT_NE(ti::setup_terminal("nosuch-type", 1, &status), 0);
    EXPECT_EQ(ti::refused_description(), nullptr) << "left to the library";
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
