/* The floor for termlist -u and -U: a plain C reader of terminfo source
 * that reads the file a line at a time and keeps only each entry's names
 * field and its use= names (a names-only floor for memory), then prints the
 * same report. Escapes are skipped, not decoded; capabilities are not
 * looked at. -U indexes the references by name in a hash table.
 * Usage: uses_floor -u|-U file */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct entry {
    char *names;
    char *first;                 /* first name, its own copy */
    size_t use_start, use_count; /* into uses[] */
};

static struct entry *entries;
static size_t entry_count, entry_capacity;
static char **uses;       /* use= names in file order */
static size_t *use_owner; /* entry index of each use */
static size_t use_total, use_capacity;

static void *grow(void *block, size_t *capacity, size_t element) {
    *capacity = *capacity != 0 ? *capacity * 2 : 1024;
    void *grown = realloc(block, *capacity * element);
    if (grown == NULL) {
        perror("uses_floor");
        exit(1);
    }
    return grown;
}

static char *copy(const char *text, size_t length) {
    char *s = malloc(length + 1);
    if (s == NULL) exit(1);
    memcpy(s, text, length);
    s[length] = '\0';
    return s;
}

/* Adds one field of the current entry: the names field when the entry has
 * none yet, else a capability, of which only use= is kept. */
static void add_field(const char *field, size_t length, int is_names) {
    while (length > 0 && (*field == ' ' || *field == '\t')) ++field, --length;
    if (is_names) {
        if (entry_count == entry_capacity)
            entries = grow(entries, &entry_capacity, sizeof *entries);
        struct entry *e = &entries[entry_count++];
        e->names = copy(field, length);
        e->first = copy(field, strcspn(e->names, "|"));
        e->use_start = use_total;
        e->use_count = 0;
        return;
    }
    if (length < 4 || memcmp(field, "use=", 4) != 0 || entry_count == 0) return;
    if (use_total == use_capacity) {
        size_t capacity = use_capacity;
        uses = grow(uses, &use_capacity, sizeof *uses);
        use_owner = grow(use_owner, &capacity, sizeof *use_owner);
    }
    uses[use_total] = copy(field + 4, length - 4);
    use_owner[use_total++] = entry_count - 1;
    entries[entry_count - 1].use_count++;
}

/* Takes one physical line of the source. */
static void read_line(const char *text, size_t end, int *in_entry, int *have_names) {
    if (end == 0 || text[0] == '#') return;
    if (text[0] != ' ' && text[0] != '\t') {
        *in_entry = 1;
        *have_names = 0;
    }
    if (!*in_entry) return;
    size_t start = 0;
    for (size_t p = 0; p < end; ++p) {
        if (text[p] == '\\' && p + 1 < end) {
            ++p;
        } else if (text[p] == ',') {
            add_field(text + start, p - start, !*have_names);
            *have_names = 1;
            start = p + 1;
        }
    }
}

static void read_source(FILE *in) {
    int in_entry = 0, have_names = 0;
    char *line = NULL;
    size_t capacity = 0;
    ssize_t length;
    while ((length = getline(&line, &capacity, in)) >= 0) {
        size_t end = (size_t)length;
        if (end > 0 && line[end - 1] == '\n') --end;
        read_line(line, end, &in_entry, &have_names);
    }
    free(line);
}

/* Index of referenced names: open addressing over the distinct names,
 * each slot holding the chain of references (next_use) that give it. */
static size_t *slot_first, *slot_last, *next_use;
static size_t slot_count;
#define NONE ((size_t)-1)

static size_t hash(const char *s, size_t length) {
    size_t h = 1469598103934665603u;
    for (size_t i = 0; i < length; ++i) h = (h ^ (unsigned char)s[i]) * 1099511628211u;
    return h;
}

static size_t find_slot(const char *name, size_t length) {
    size_t at = hash(name, length) & (slot_count - 1);
    while (slot_first[at] != NONE) {
        const char *held = uses[slot_first[at]];
        if (strlen(held) == length && memcmp(held, name, length) == 0) break;
        at = (at + 1) & (slot_count - 1);
    }
    return at;
}

static int compare_sizes(const void *a, const void *b) {
    size_t x = *(const size_t *)a, y = *(const size_t *)b;
    return x < y ? -1 : x > y;
}

static void report_users(void) {
    slot_count = 1;
    while (slot_count < 2 * use_total + 2) slot_count *= 2;
    slot_first = malloc(slot_count * sizeof *slot_first);
    slot_last = malloc(slot_count * sizeof *slot_last);
    next_use = malloc((use_total + 1) * sizeof *next_use);
    if (slot_first == NULL || slot_last == NULL || next_use == NULL) exit(1);
    for (size_t s = 0; s < slot_count; ++s) slot_first[s] = NONE;
    for (size_t u = 0; u < use_total; ++u) {
        size_t at = find_slot(uses[u], strlen(uses[u]));
        next_use[u] = NONE;
        if (slot_first[at] == NONE)
            slot_first[at] = u;
        else
            next_use[slot_last[at]] = u;
        slot_last[at] = u;
    }
    size_t *owners = NULL, owner_capacity = 0;
    size_t *seen_slots = NULL, seen_capacity = 0;
    for (size_t e = 0; e < entry_count; ++e) {
        size_t found = 0, slots = 0;
        const char *field = entries[e].names;
        for (;;) {
            size_t length = strcspn(field, "|");
            size_t at = find_slot(field, length);
            int repeated = 0;
            for (size_t k = 0; k < slots; ++k) repeated |= seen_slots[k] == at;
            if (slot_first[at] != NONE && !repeated) {
                if (slots == seen_capacity)
                    seen_slots = grow(seen_slots, &seen_capacity, sizeof *seen_slots);
                seen_slots[slots++] = at;
                for (size_t u = slot_first[at]; u != NONE; u = next_use[u]) {
                    if (found == owner_capacity)
                        owners = grow(owners, &owner_capacity, sizeof *owners);
                    owners[found++] = use_owner[u];
                }
            }
            if (field[length] == '\0') break;
            field += length + 1;
        }
        if (found == 0) continue;
        if (slots > 1) qsort(owners, found, sizeof *owners, compare_sizes);
        fputs(entries[e].first, stdout);
        putchar(':');
        for (size_t k = 0; k < found; ++k) {
            putchar(' ');
            fputs(entries[owners[k]].first, stdout);
        }
        putchar('\n');
    }
}

static void report_uses(void) {
    for (size_t e = 0; e < entry_count; ++e) {
        if (entries[e].use_count == 0) continue;
        fputs(entries[e].first, stdout);
        putchar(':');
        for (size_t u = entries[e].use_start; u < entries[e].use_start + entries[e].use_count;
             ++u) {
            putchar(' ');
            fputs(uses[u], stdout);
        }
        putchar('\n');
    }
}

int main(int argc, char **argv) {
    if (argc != 3 || (strcmp(argv[1], "-u") != 0 && strcmp(argv[1], "-U") != 0)) {
        fprintf(stderr, "usage: uses_floor -u|-U file\n");
        return 1;
    }
    FILE *in = fopen(argv[2], "r");
    if (in == NULL) {
        fprintf(stderr, "uses_floor: can't open %s\n", argv[2]);
        return 1;
    }
    read_source(in);
    fclose(in);
    if (argv[1][1] == 'u')
        report_uses();
    else
        report_users();
    return 0;
}
