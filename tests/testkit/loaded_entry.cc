/*
 * Loads a description through the system library and lists where the library's answers differ from
 * a record. load_from_database makes the description current in state the library holds for the
 * whole process, and differences_from_loaded queries that state, so the load must come first and
 * another load replaces what is compared. The compare helpers add a line to a shared list only on
 * a mismatch, and summary shortens that list for a test message.
 */
#include "loaded_entry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "library/terminfo.h"

namespace testkit {

namespace {

using qe::cap_type;

// Both special results are sorted out before the loop, which reads through the pointer. Control
// bytes, bytes from 0x7F up, quotes and backslashes become three octal digits, so an escape byte
// prints as \033 and a failure message stays on one line.
std::string shown(const char *value) {
    if (value == nullptr) return "(absent)";
    if (ti::no_such_string(value)) return "(no such string)";
    std::string text = "\"";
    for (const char *p = value; *p != '\0'; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\%03o", c);
            text += escaped;
        } else {
            text += static_cast<char>(c);
        }
    }
    return text + "\"";
}

std::string shown(const qe::string_value &value) {
    return value.state == qe::value_state::present ? shown(value.text.c_str()) : shown(nullptr);
}

// What tigetflag, tigetnum and tigetstr give for a value of the record.
int expected_flag(int value) { return value == 1 ? 1 : 0; }
// Every negative value folds to -1: a record holding -2 agrees with a library that answers -1.
int expected_number(int value) { return value >= 0 ? value : -1; }

void compare_flag(const std::string &name, int ours, std::vector<std::string> &out) {
    int theirs = ti::get_flag(name.c_str());
    if (theirs != expected_flag(ours)) {
        out.push_back("boolean " + name + ": record " + std::to_string(ours) + ", library " +
                      std::to_string(theirs));
    }
}

void compare_number(const std::string &name, int ours, std::vector<std::string> &out) {
    int theirs = ti::get_number(name.c_str());
    if (theirs != expected_number(ours)) {
        out.push_back("number " + name + ": record " + std::to_string(ours) + ", library " +
                      std::to_string(theirs));
    }
}

void compare_string(const std::string &name, const qe::string_value &ours,
                    std::vector<std::string> &out) {
    const char *theirs = ti::get_string(name.c_str());
    // string_present has to be asked first, since the comparison with ours.text reads through the
    // pointer. A string that is present but empty still differs from an absent one.
    bool same = ours.state == qe::value_state::present
                    ? ti::string_present(theirs) && ours.text == theirs
                    : ti::is_absent_string(theirs);
    if (!same)
        out.push_back("string " + name + ": record " + shown(ours) + ", library " + shown(theirs));
}

std::string joined(const std::vector<std::string> &names) {
    std::string text;
    for (const std::string &name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

}  // namespace

bool load_from_database(const std::string &directory, const std::string &name, std::string *error) {
    ti::release_terminal();
    // Replaces any earlier TERMINFO, and the change outlasts this call in the test process. It
    // must be made before setup_terminal, which looks the name up.
    setenv("TERMINFO", directory.c_str(), 1);
    ti::use_environment(false);
    int status = 0;
    // A hardcopy type comes back as a failure with status 1, but loaded.
    if (ti::setup_terminal(name.c_str(), 2, &status) == 0 || (status == 1 && ti::terminal_loaded()))
        return true;
    // The caller may pass null to do without the reason; on success *error is left untouched.
    if (error != nullptr) {
        *error = "the library does not load " + name + " from " + directory + " (error " +
                 std::to_string(status) + ")";
    }
    return false;
}

// With nothing loaded the list holds one line, so an empty list always means that a comparison was
// made.
std::vector<std::string> differences_from_loaded(const qe::termtype &record) {
    std::vector<std::string> out;
    if (!ti::terminal_loaded()) return {"no description is loaded"};
    if (record.names != ti::term_names()) {
        out.push_back("names: record \"" + record.names + "\", library \"" + ti::term_names() +
                      "\"");
    }
    // The library's count sets the range, and a record with a shorter table reads as unset past
    // its end: with 2 booleans stored, index 2 and up are compared as 0.
    for (int i = 0; i < ti::standard_count(cap_type::boolean); ++i) {
        int ours = static_cast<size_t>(i) < record.booleans.size()
                       ? record.booleans[static_cast<size_t>(i)]
                       : 0;
        compare_flag(ti::cap_name(cap_type::boolean, i), ours, out);
    }
    // Here the value for a missing slot is -1, because 0 is a number a description can really
    // hold.
    for (int i = 0; i < ti::standard_count(cap_type::number); ++i) {
        int ours = static_cast<size_t>(i) < record.numbers.size()
                       ? record.numbers[static_cast<size_t>(i)]
                       : -1;
        compare_number(ti::cap_name(cap_type::number, i), ours, out);
    }
    for (int i = 0; i < ti::standard_count(cap_type::string); ++i) {
        qe::string_value ours;
        if (static_cast<size_t>(i) < record.strings.size())
            ours = record.strings[static_cast<size_t>(i)];
        compare_string(ti::cap_name(cap_type::string, i), ours, out);
    }

    const cap_type types[] = {cap_type::boolean, cap_type::number, cap_type::string};
    const qe::cap_type ours_types[] = {qe::cap_type::boolean, qe::cap_type::number,
                                       qe::cap_type::string};
    // Names are compared per type and sorted first, so a different order is no difference, while a
    // missing, extra or repeated name is. The type number in the message is k: 0 boolean, 1
    // number, 2 string.
    for (int k = 0; k < 3; ++k) {
        std::vector<std::string> theirs, ours;
        for (int i = 0; i < ti::extended_count(types[k]); ++i)
            theirs.push_back(ti::extended_name(types[k], i));
        for (const qe::ext_capability &cap : record.extended) {
            if (cap.type == ours_types[k]) ours.push_back(cap.name);
        }
        std::sort(theirs.begin(), theirs.end());
        std::sort(ours.begin(), ours.end());
        if (theirs != ours) {
            out.push_back("extended names of type " + std::to_string(k) + ": record [" +
                          joined(ours) + "], library [" + joined(theirs) + "]");
        }
    }
    // Values are looked up by name, so positions play no part. Walking the record's side is
    // enough, since a name only the library has was already reported by the name lists above.
    for (const qe::ext_capability &cap : record.extended) {
        switch (cap.type) {
            case qe::cap_type::boolean: compare_flag(cap.name, cap.number, out); break;
            case qe::cap_type::number: compare_number(cap.name, cap.number, out); break;
            case qe::cap_type::string: compare_string(cap.name, cap.str, out); break;
        }
    }
    return out;
}

// Twelve differences give ten lines and then "... 12 differences in all"; exactly ten give ten
// lines and no total.
std::string summary(const std::vector<std::string> &differences) {
    constexpr size_t SHOWN = 10;
    std::string text;
    for (size_t i = 0; i < differences.size() && i < SHOWN; ++i) text += differences[i] + "\n";
    if (differences.size() > SHOWN)
        text += "... " + std::to_string(differences.size()) + " differences in all\n";
    return text;
}

}  // namespace testkit
