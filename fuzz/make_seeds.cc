// Writes the seed corpus and the dictionary of every fuzz target.
//
//   make_seeds DICT_DIR OUT_DIR [REGRESSIONS_DIR]
//
// OUT_DIR/corpus/<target>/ receives the seeds, OUT_DIR/<target>.dict the
// tokens of DICT_DIR/<target>.dict followed, where the target reads
// capability names, by every standard name from the library's tables. Seeds
// come from the fixture entries (compiled with our own reader and writer),
// from the installed database (its entry files, and those entries written
// back as source text), from the examples below and from the inputs kept in
// REGRESSIONS_DIR (each file named <target>-<what> seeds that target).
// Nothing here is committed: the corpus is made fresh in the build tree on
// every run.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "entry/entry_format.h"
#include "entry/entry_reader.h"
#include "battery_samples.h"
#include "library/terminfo.h"
#include "entry/termtype.h"

namespace {

// Twice the largest entry, so that oversized files are seeds too.
constexpr size_t MAX_ENTRY_FILE = 2 * qe::MAX_ENTRY_SIZE;
// Bounds the installed entries written back as source. main divides the file count by it to get a
// step, so 1000 files give step 3 and at most 334 seeds. The fixtures' sources come on top of
// this.
constexpr size_t MAX_SOURCE_SEEDS = 400;
// Bounds only the sample taken by position. A string that contains a '%' is added whatever its
// position, so the tparm_analyze corpus can grow past this number.
constexpr size_t MAX_STRING_SEEDS = 3000;

// The seeds of one target. `seen` holds the full bytes of each input offered so far, so the same
// entry reached by two routes (a fixture and the installed database, say) gives one file.
// `written` is both the next file number and the count in the final summary.
struct corpus {
    std::string directory;
    std::set<std::string> seen;
    int written = 0;

    // The directory must exist by now, since nothing here creates it. A file that cannot be opened
    // is passed over, because one seed fewer does not stop the run.
    void add(const std::string &bytes) {
        if (!seen.insert(bytes).second) return;
        char name[32];
        // The leading slash joins the name to the directory. Five digits are a minimum width, not
        // a limit, and 32 bytes hold the name for any int. The first file is seed-00000.
        snprintf(name, sizeof name, "/seed-%05d", written++);
        std::string path = directory + name;
        // Binary mode keeps entry bytes unchanged, and a file of the same number from an earlier
        // run is replaced.
        FILE *file = fopen(path.c_str(), "wb");
        if (file == nullptr) return;
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
};

// An existing directory counts as success, so a second run can use the same OUT_DIR. mkdir makes
// one level only, so callers have to create parents first.
bool make_directory(const std::string &path) {
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

// Entry files, dictionaries and regression inputs are all read through here with the same size
// limit. The callers that make seeds take an empty result as nothing to add.
std::string read_all(const std::string &path) { return battery::read_prefix(path, MAX_ENTRY_FILE); }

// Words of an argument vector, each ended by a NUL: the form the argument
// targets split their input into.
std::string words(const std::vector<std::string> &list) {
    // An empty word still leaves its NUL, so it survives the round trip: {"varn", "-k", ""}
    // becomes varn NUL -k NUL NUL, and split_words gives three words back, the last one empty.
    std::string joined;
    for (const std::string &word : list) joined += word + '\0';
    return joined;
}

// --- Records written back as terminfo source --------------------------------

void append_escaped(std::string &out, const std::string &text) {
    // The bytes are taken as unsigned so that the range tests work. As a signed char, 0xe9 would
    // be negative and fall into the control character branch instead of the octal one.
    for (unsigned char c : text) {
        // Room for a backslash, three octal digits and the closing NUL; a byte never needs more
        // than \377.
        char octal[8];
        // The single characters are tested before the ranges that contain them: 033 is also below
        // 32, and 0x80 is also above 0x7f. A bare comma would end the field, and a bare backslash
        // or caret would start an escape. 0x80 becomes \0 because terminfo stores a NUL in a
        // string that way. Other control characters become a caret form: 7 + 64 is 'G', giving ^G.
        if (c == '\\')
            out += "\\\\";
        else if (c == ',')
            out += "\\,";
        else if (c == '^')
            out += "\\^";
        else if (c == ' ')
            out += "\\s";
        else if (c == 033)
            out += "\\E";
        else if (c == 0x80)
            out += "\\0";
        else if (c == 0x7f)
            out += "^?";
        else if (c < 32)
            out += {'^', static_cast<char>(c + 64)};
        else if (c > 0x7f) {
            // Always three digits, so that a digit that follows in the text is not read as part of
            // the escape: 0xe9 gives \351.
            snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        } else {
            // The rest of printable ASCII stands for itself, '%' included, so parameter
            // expressions stay readable to the source parser.
            out += static_cast<char>(c);
        }
    }
}

// The tab marks the line as a continuation of the entry, and the comma ends the field. Text passed
// in must already be escaped.
void append_field(std::string &out, const std::string &field) { out += "\t" + field + ",\n"; }

// Builds one source entry: the names line, then booleans, numbers, strings and extended
// capabilities. Absent values are left out, while cancelled ones are written as name@, because a
// cancellation is a statement of its own in terminfo source.
std::string record_as_source(const qe::termtype &record) {
    std::string out = record.names + ",\n";
    for (size_t i = 0; i < record.booleans.size(); ++i) {
        // The position in the record's vector is the capability's index in the library's table. An
        // index without a name there cannot be written as source and is skipped.
        const char *name = ti::cap_name(qe::cap_type::boolean, static_cast<int>(i));
        if (name == nullptr) continue;
        // Cancelled is tested first, which leaves the sign test below to tell only set from not
        // set.
        if (record.booleans[i] == qe::BOOLEAN_CANCELLED)
            append_field(out, std::string(name) + "@");
        else if (record.booleans[i] > 0)
            append_field(out, name);
    }
    for (size_t i = 0; i < record.numbers.size(); ++i) {
        const char *name = ti::cap_name(qe::cap_type::number, static_cast<int>(i));
        if (name == nullptr) continue;
        // Zero is a real value for a number, so the test below is >= 0 where the booleans use > 0.
        // A value of 80 for cols gives cols#80.
        if (record.numbers[i] == qe::NUMBER_CANCELLED)
            append_field(out, std::string(name) + "@");
        else if (record.numbers[i] >= 0)
            append_field(out, name + ("#" + std::to_string(record.numbers[i])));
    }
    for (size_t i = 0; i < record.strings.size(); ++i) {
        const char *name = ti::cap_name(qe::cap_type::string, static_cast<int>(i));
        if (name == nullptr) continue;
        const qe::string_value &value = record.strings[i];
        if (value.state == qe::value_state::cancelled) {
            append_field(out, std::string(name) + "@");
        } else if (value.state == qe::value_state::present) {
            // The name and the '=' go in as they are, and only the value is escaped. A present but
            // empty string gives a field with nothing after the '='.
            std::string field = std::string(name) + "=";
            append_escaped(field, value.text);
            append_field(out, field);
        }
    }
    // Extended capabilities carry their own names, so no table lookup is needed. `number` serves
    // both booleans and numbers, with the same tests as for the standard ones above; strings use
    // `str`.
    for (const qe::ext_capability &cap : record.extended) {
        switch (cap.type) {
            case qe::cap_type::boolean:
                if (cap.number == qe::BOOLEAN_CANCELLED)
                    append_field(out, cap.name + "@");
                else if (cap.number > 0)
                    append_field(out, cap.name);
                break;
            case qe::cap_type::number:
                if (cap.number == qe::NUMBER_CANCELLED)
                    append_field(out, cap.name + "@");
                else if (cap.number >= 0)
                    append_field(out, cap.name + "#" + std::to_string(cap.number));
                break;
            case qe::cap_type::string:
                if (cap.str.state == qe::value_state::cancelled) {
                    append_field(out, cap.name + "@");
                } else if (cap.str.state == qe::value_state::present) {
                    std::string field = cap.name + "=";
                    append_escaped(field, cap.str.text);
                    append_field(out, field);
                }
                break;
        }
    }
    return out;
}

// Appends the strings in their stored form, without source escapes, because they seed a target
// that takes the capability string itself. Absent and cancelled strings have no text worth
// keeping. Repeats are allowed here, as corpus::add drops them later.
void collect_strings(const qe::termtype &record, std::vector<std::string> &strings) {
    for (const qe::string_value &value : record.strings) {
        if (value.state == qe::value_state::present) strings.push_back(value.text);
    }
    for (const qe::ext_capability &cap : record.extended) {
        if (cap.type == qe::cap_type::string && cap.str.state == qe::value_state::present) {
            strings.push_back(cap.str.text);
        }
    }
}

// --- Dictionaries -------------------------------------------------------------

enum class name_form { none, source, plain };

// With form none the output is a copy of what was read from `from`. Otherwise the standard names
// of all three types follow it, one quoted token to a line.
void write_dictionary(const std::string &from, const std::string &to, name_form form) {
    std::string text = read_all(from);
    if (form != name_form::none) {
        // A line that starts with '#' is a comment in a fuzzer dictionary. The input has to end
        // with a newline, or this line would join its last token.
        text += "# Standard capability names, from the library's tables.\n";
        const qe::cap_type types[] = {qe::cap_type::boolean, qe::cap_type::number,
                                      qe::cap_type::string};
        for (qe::cap_type type : types) {
            const char *suffix = "";
            // In source form each name carries the character that follows it in an entry, so that
            // one inserted token starts a valid field: "am,", "cols#", "cup=". The plain form
            // leaves the suffix empty.
            if (form == name_form::source) {
                suffix = type == qe::cap_type::boolean  ? ","
                         : type == qe::cap_type::number ? "#"
                                                        : "=";
            }
            for (int i = 0; i < ti::standard_count(type); ++i) {
                const char *name = ti::cap_name(type, i);
                if (name != nullptr) text += std::string("\"") + name + suffix + "\"\n";
            }
        }
    }
    FILE *file = fopen(to.c_str(), "w");
    if (file == nullptr) return;
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
}

// --- Examples for the argument and line parsers -------------------------------

const char *const PORT_RULES[] = {
    "dialup:vt100",
    "vt100",
    ":vt100",
    "dialup>9600:vt100",
    "dialup!>9600:vt100",
    "dialup>=9600:vt100",
    "dialup=>9600:vt100",
    "dialup!<9600:vt100",
    "dialup=B9600:vt100",
    "dialup@9600:vt100",
    "dialup=b9600:vt100",
    "dialup=9601:vt100",
    "dialup<>300:x",
    "dialup>9600",
    "dialup>:vt100",
    "network:vt100",
    ">1200:vt100",
    "dialup!=9600:vt100",
    "dialup!9600:vt100",
    "dialup>=9600:",
    "<134.5:a:b",
    "=0:?vt100",
    "!@B460800:x",
};

// The first word of each list is a program name, varn or reset, which the TAB_ARGS lists do not
// have. Both attached and separate option values appear, as well as options with the value missing
// or empty.
const std::vector<std::vector<std::string>> VARN_ARGS = {
    {"varn", "-"},
    {"varn", "-e"},
    {"varn", "-e", "-Q"},
    {"varn", "-e", "^H"},
    {"varn", "-e", "x"},
    {"varn", "-ex"},
    {"varn", "-i"},
    {"varn", "-k"},
    {"varn", "-i", "vt100"},
    {"reset", "-e^?", "-k^"},
    {"reset", "-e", "\xe9"},
    {"varn", "-k", ""},
    {"varn", "-i^@", "-e^h", "-k^["},
    {"varn", "-e", "-i", "-k"},
};

// Stops given in one word and spread over several, with options before, between and after them.
// The large numbers sit at integer limits: 2147483647 is the largest 32-bit int, and in
// "1,+2147483647,+5" the first increment already takes the sum past it.
const std::vector<std::vector<std::string>> TAB_ARGS = {
    {"1,10,20"},
    {"1", "5", "9"},
    {" 1 , 5 ,, 9 "},
    {"1,5", "-f"},
    {"1,5,", "-f", "9"},
    {"-f", "1,5"},
    {"-f", ""},
    {"5"},
    {"-5"},
    {"-0"},
    {"1,+10,+10"},
    {"10,+5"},
    {"1 +10"},
    {"1", "+10"},
    {"1,10,5"},
    {"1,5,5"},
    {",5"},
    {"-8,"},
    {"-8x"},
    {"1,a"},
    {"+m", "1,9"},
    {"+m5"},
    {"-a"},
    {"-c3"},
    {"-dn", "-T", "vt100", "1,10"},
    {"-Tvt100", "-d", "1,10"},
    {"-df"},
    {"-T"},
    {"99999999999,+4294967296"},
    {"-p"},
    {"-s"},
    {"-u"},
    {"2147483647"},
    {"1,+2147483647,+5"},
};

// What terminals answer: mode reports, keyboard flags, device attributes,
// a version string, and broken forms of them.
const char *const REPLIES[] = {
    "\033[?1003;1$y\033[?2004;2$y\033[?1u\033[?62;22c",
    "\033[>84;0;0c\033P>|tmux 3.3a\033\\\033[?1;2c",
    "\033]11;rgb:0000/0000/0000\007\033[?64;1;2;6;9;15;18;21;22c",
    "\033[?1049;1;\n$y\033[?25;2$$y\033[?c",
    "\033[?99999999$y\033[?;;;;;;;;;;;;;;;;;;;;c",
};

// Each line is a seed of its own, newline included. They cover blank lines, hexadecimal and octal
// forms, digits with letters after them, many words on one line, and a number too large for 64
// bits.
const char *const SCRIPT_LINES[] = {
    "cols\n",
    "lines\n",
    "   \n",
    "\n",
    "am\n",
    "longname\n",
    "init\n",
    "reset.EXE\n",
    "cup 1 2\n",
    "cup 0x1f 010\n",
    "cup -3 12abc\n",
    "pfkey 1 hello\n",
    "pfxl 3 a b\n",
    "sgr 1 0 1 0 0 0 0 0 1 1 1\n",
    "a b c d e f g h i j k l m n o p q r s t\n",
    "cuf 99999999999999999999\n",
    "\tsetaf\v 1\f\r\n",
};

// Odd-mode inputs of the description target: the mode byte (cols 3 times
// its upper bits) and the strings hts, tbc, rs1, rs2, cup, cuf, setaf,
// pfkey, smglr, sgr, each ended by a NUL.
const char DESCRIPTION_VT[] =
    "\x35\033H\0\033[3g\0\033c\0\033[!p\0\033[%i%p1%d;%p2%dH\0\033[%p1%dC\0"
    "\033[%?%p1%{8}%<%t3%p1%d%e38;5;%p1%d%;m\0\033P%p1%d;%p2%s\0"
    "\033[%i%p1%d;%p2%ds\0%?%p9%t\033(0%e\033(B%;\033[0%?%p1%p6%|%t;1%;m";
// The mode byte 1 is odd with all its upper bits zero. It is followed by four strings, for hts,
// tbc, rs1 and rs2, and the names after those get none.
const char DESCRIPTION_ODD[] = "\x01%p1%c\0%s\0%p0\0%?%t%e%;";

// Taking the array by reference keeps its length. A plain conversion from const char * would stop
// at the first inner NUL and cut DESCRIPTION_ODD from 22 bytes to 6.
template <size_t N>
std::string bytes_of(const char (&text)[N]) {
    // N counts the NUL that the compiler adds to the literal, so it is left off; the last string
    // then ends with the input.
    return std::string(text, N - 1);
}

}  // namespace

// Each file of `dir` named <target>-<what> into that target's corpus; the
// longest target name that fits wins (description before a shorter one).
int add_regressions(const std::string &dir,
                    const std::vector<std::pair<std::string, corpus *>> &targets) {
    // A directory that cannot be opened gives no regressions and no error.
    DIR *listing = opendir(dir.c_str());
    if (listing == nullptr) return 0;
    int added = 0;
    while (const dirent *item = readdir(listing)) {
        const std::string name = item->d_name;
        corpus *best = nullptr;
        size_t best_length = 0;
        for (const auto &[target, into] : targets) {
            // The size test comes first, so that reading the character after the prefix stays
            // inside the name. With target names free of hyphens, as main passes them, at most one
            // fits a file; the length rule decides only when one target name is another plus a
            // hyphenated tail.
            if (name.size() > target.size() && name.compare(0, target.size(), target) == 0 &&
                name[target.size()] == '-' && target.size() > best_length) {
                best = into;
                best_length = target.size();
            }
        }
        // Files that match no target are passed over silently, and so are the "." and ".." entries
        // that readdir returns.
        if (best == nullptr) continue;
        const std::string bytes = read_all(dir + "/" + name);
        if (bytes.empty()) continue;
        best->add(bytes);
        // Counts files accepted, including one whose bytes the corpus already had and did not
        // write again.
        ++added;
    }
    closedir(listing);
    return added;
}

// The description target's input: a mode byte, then an entry file (even
// mode) or the strings its writer compiles (odd mode).
std::string description_of_entry(const std::string &bytes) { return std::string(1, '\0') + bytes; }

// Returns 1 only for wrong usage or when the two top directories cannot be made. Trouble after
// that costs seeds or dictionaries, and the exit status stays 0.
int main(int argc, char **argv) {
    if (argc != 3 && argc != 4) {
        fprintf(stderr, "usage: %s DICT_DIR OUT_DIR [REGRESSIONS_DIR]\n", argv[0]);
        return 1;
    }
    const std::string dict_dir = argv[1];
    const std::string out_dir = argv[2];
    const std::string corpus_dir = out_dir + "/corpus";
    // The order matters: corpus lies inside OUT_DIR, so OUT_DIR has to be made first.
    if (!make_directory(out_dir) || !make_directory(corpus_dir)) {
        perror(out_dir.c_str());
        return 1;
    }
    // Makes the directory before the corpus is handed out, since add relies on it. The target name
    // becomes the directory name.
    auto make_corpus = [&](const char *target) {
        corpus c;
        c.directory = corpus_dir + "/" + target;
        make_directory(c.directory);
        return c;
    };
    corpus entries = make_corpus("entry_reader");
    corpus sources = make_corpus("source_reader");
    corpus params = make_corpus("tparm_analyze");
    corpus rules = make_corpus("port_mapping");
    corpus varn_args = make_corpus("varn_args");
    corpus tab_lists = make_corpus("tab_list");
    corpus scripts = make_corpus("capquery_script");
    corpus descriptions = make_corpus("description");
    corpus replies = make_corpus("replies");

    // Filled from the fixtures and the installed entries, and sampled only after both loops,
    // because the step depends on the total.
    std::vector<std::string> strings;
    int failures = 0;  // fixtures that would not compile: fewer seeds, not a stop
    for (const battery::fixture_entry &fixture : battery::fixture_entries()) {
        // Added before compiling, so a fixture that does not compile still seeds the source
        // reader.
        sources.add(fixture.source);
        std::string bytes, error;
        if (!battery::compile_fixture(fixture, &bytes, &error)) {
            fprintf(stderr, "make_seeds: fixture %s: %s\n", fixture.name, error.c_str());
            ++failures;
            continue;
        }
        entries.add(bytes);
        descriptions.add(description_of_entry(bytes));
        // The compiled bytes are read back to get at the strings; a result above zero is taken as
        // success.
        qe::termtype record;
        if (qe::read_entry_bytes(reinterpret_cast<const unsigned char *>(bytes.data()),
                                 bytes.size(), &record) > 0) {
            collect_strings(record, strings);
        }
    }
    sources.add(battery::fixture_source());

    std::vector<std::string> installed = battery::installed_entry_files();
    // The added 1 keeps the step from being zero, which the % below could not take. 399 files give
    // step 1, 400 give step 2.
    size_t source_step = installed.size() / MAX_SOURCE_SEEDS + 1;
    for (size_t i = 0; i < installed.size(); ++i) {
        std::string bytes = read_all(installed[i]);
        if (bytes.empty()) continue;
        // The raw bytes become seeds before any parsing, so an installed file that our reader
        // rejects is still kept for the reader targets.
        entries.add(bytes);
        descriptions.add(description_of_entry(bytes));
        qe::termtype record;
        if (qe::read_entry_bytes(reinterpret_cast<const unsigned char *>(bytes.data()),
                                 bytes.size(), &record) <= 0) {
            continue;
        }
        // The index counts every listed file, including those skipped above, so the sample is
        // spread over the whole list and may come out smaller than the limit.
        if (i % source_step == 0) sources.add(record_as_source(record));
        collect_strings(record, strings);
    }

    // Same arithmetic as for the sources: 7000 strings give step 3, so every third string is taken
    // besides those with a '%'.
    size_t string_step = strings.size() / MAX_STRING_SEEDS + 1;
    for (size_t i = 0; i < strings.size(); ++i) {
        // Every string with a parameter, and a sample of the rest.
        if (strings[i].find('%') != std::string::npos || i % string_step == 0)
            params.add(strings[i]);
    }
    // Each rule is tried under all four options: "vt100" gives "avt100", "dvt100", "pvt100" and
    // "mvt100".
    for (const char *rule : PORT_RULES) {
        // The first byte picks the option: -a, -d, -p or -m.
        for (char option : {'a', 'd', 'p', 'm'}) rules.add(std::string(1, option) + rule);
    }
    for (const std::vector<std::string> &args : VARN_ARGS) varn_args.add(words(args));
    for (const std::vector<std::string> &args : TAB_ARGS) tab_lists.add(words(args));
    // These literals have no inner NUL, so the plain conversion to std::string keeps them whole;
    // the two descriptions below need bytes_of.
    for (const char *line : SCRIPT_LINES) scripts.add(line);
    for (const char *reply : REPLIES) replies.add(reply);
    descriptions.add(bytes_of(DESCRIPTION_VT));
    descriptions.add(bytes_of(DESCRIPTION_ODD));
    int regressions = 0;
    if (argc == 4) {
        // The names here must match those given to make_corpus, or a kept input would find no
        // corpus. Coming last, an input equal to a generated seed adds no second file.
        regressions = add_regressions(argv[3], {{"entry_reader", &entries},
                                                {"source_reader", &sources},
                                                {"tparm_analyze", &params},
                                                {"port_mapping", &rules},
                                                {"varn_args", &varn_args},
                                                {"tab_list", &tab_lists},
                                                {"capquery_script", &scripts},
                                                {"description", &descriptions},
                                                {"replies", &replies}});
    }

    write_dictionary(dict_dir + "/entry_reader.dict", out_dir + "/entry_reader.dict",
                     name_form::none);
    // Source text needs the names together with their punctuation.
    write_dictionary(dict_dir + "/source_reader.dict", out_dir + "/source_reader.dict",
                     name_form::source);
    write_dictionary(dict_dir + "/tparm_analyze.dict", out_dir + "/tparm_analyze.dict",
                     name_form::none);
    write_dictionary(dict_dir + "/port_mapping.dict", out_dir + "/port_mapping.dict",
                     name_form::none);
    write_dictionary(dict_dir + "/varn_args.dict", out_dir + "/varn_args.dict", name_form::none);
    write_dictionary(dict_dir + "/tab_list.dict", out_dir + "/tab_list.dict", name_form::none);
    // A script line gives the bare name and then its arguments, as in "cup 1 2", so the tokens
    // carry no suffix.
    write_dictionary(dict_dir + "/capquery_script.dict", out_dir + "/capquery_script.dict",
                     name_form::plain);
    write_dictionary(dict_dir + "/replies.dict", out_dir + "/replies.dict", name_form::none);

    // The seed counts are taken after duplicates were dropped, while the installed count is the
    // number of files listed, whether or not they could be read.
    printf(
        "seeds: entry_reader %d, source_reader %d, tparm_analyze %d, port_mapping %d, varn_args "
        "%d, "
        "tab_list %d, capquery_script %d, description %d, replies %d (%zu installed entry files, "
        "%d kept regressions)\n",
        entries.written, sources.written, params.written, rules.written, varn_args.written,
        tab_lists.written, scripts.written, descriptions.written, replies.written, installed.size(),
        regressions);
    if (failures > 0) fprintf(stderr, "make_seeds: %d fixture entries left out\n", failures);
    return 0;
}
