#include "init_strings.h"

#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "fixture_db.h"
#include "loaded_entry.h"
#include "library/terminfo.h"

namespace {

using namespace varn;

// The bytes a call writes to file descriptor 2, through standard error.
template <typename Send>
std::string bytes_on_stderr(Send send) {
    // Bytes already buffered belong to the old descriptor and must not land in the capture.
    fflush(stderr);
    FILE *file = tmpfile();
    if (file == nullptr) return "(no temporary file)";
    const int saved = dup(STDERR_FILENO);
    dup2(fileno(file), STDERR_FILENO);
    send();
    // Pushes the captured bytes out before descriptor 2 is put back; left in the buffer, they
    // would go to the real standard error.
    fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string bytes;
    // The duplicated descriptor shares its offset with the file, so writing left it at the end.
    rewind(file);
    for (int c; (c = getc(file)) != EOF;) bytes += static_cast<char>(c);
    fclose(file);
    return bytes;
}

// Cut at its delays, a string still comes out as the library writes it
// whole: the same text, the same padding.
TEST(InitStrings, SentPieceByPieceAsTheLibraryWritesItWhole) {
    testkit::fixture_db db(
        "qe-pad|pads with NUL,\n\tcols#80, pb#0,\n"
        "qe-padx|pads with its own character,\n\tcols#80, pb#0, pad=x,\n"
        "qe-nopad|no pad character,\n\tcols#80, npc,\n");
    for (const char *type : {"qe-pad", "qe-padx", "qe-nopad"}) {
        std::string error;
        ASSERT_TRUE(testkit::load_from_database(db.path(), type, &error)) << error;
        const short saved_speed = ti::output_speed();
        // The number of pad characters depends on the speed, so it is fixed here and put back
        // after each type.
        ti::set_output_speed(static_cast<short>(B9600));
        // In "$<5>$<5>" the second delay starts where the first ends, so no text piece is sent
        // between them.
        for (const char *text : {"\033H$<5>", "a$<3.5*>b$<1/>c", "$<20>", "x$<y>z$<2*/>", "$<>x",
                                 "plain", "$<5>$<5>"}) {
            const std::string whole =
                bytes_on_stderr([&] { ti::put_string(text, 0, put_to_stderr); });
            const std::string pieces = bytes_on_stderr([&] { send_string(text); });
            EXPECT_EQ(pieces, whole) << type << " " << text;
        }
        // The padding is really there, and only where the library pads.
        const std::string delay = bytes_on_stderr([] { send_string("$<20>"); });
        // Without a pad character the library waits out the delay, so no bytes appear.
        if (std::string(type) == "qe-nopad") {
            EXPECT_EQ(delay, "");
        } else {
            EXPECT_FALSE(delay.empty()) << type;
            // npos means that no byte other than the pad character was found.
            EXPECT_EQ(delay.find_first_not_of(type == std::string("qe-padx") ? 'x' : '\0'),
                      std::string::npos)
                << type;
        }
        ti::set_output_speed(saved_speed);
    }
    ti::release_terminal();
}

}  // namespace
