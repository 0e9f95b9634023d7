/* Writes a compiled terminfo database of COUNT generated entries into
 * DIRECTORY, for the growth of the listing: entry i is named "<c>NNNNNNN"
 * with the description "generated terminal i", where <c> runs through the
 * 36 letters and digits so that the entries spread over as many
 * subdirectories, and holds cols#80 and a bel string. Each file is in the
 * legacy compiled format: a header of six 16-bit little-endian numbers
 * (magic 0432, the sizes of the names, booleans, numbers, string offsets
 * and string table), then the sections in that order.
 * Usage: make_db DIRECTORY COUNT */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

static void put16(unsigned char *at, int value) {
    at[0] = (unsigned char)(value & 0xff);
    at[1] = (unsigned char)((value >> 8) & 0xff);
}

int main(int argc, char **argv) {
    if (argc != 3) {
        fputs("usage: make_db directory count\n", stderr);
        return 2;
    }
    const char *dir = argv[1];
    const long count = strtol(argv[2], NULL, 10);
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    if (mkdir(dir, 0755) != 0 && errno != EEXIST) {
        perror(dir);
        return 1;
    }
    for (int c = 0; c < 36; ++c) {
        char sub[4096];
        snprintf(sub, sizeof sub, "%s/%c", dir, letters[c]);
        if (mkdir(sub, 0755) != 0 && errno != EEXIST) {
            perror(sub);
            return 1;
        }
    }
    for (long i = 0; i < count; ++i) {
        const char first = letters[i % 36];
        char name[64];
        char names[128];
        snprintf(name, sizeof name, "%c%07ld", first, i);
        const int names_size =
            snprintf(names, sizeof names, "%s|generated terminal %ld", name, i) + 1;
        unsigned char entry[256];
        size_t at = 12;
        memcpy(entry + at, names, (size_t)names_size);
        at += (size_t)names_size;
        if (at % 2 != 0) entry[at++] = 0; /* the numbers start on an even offset */
        put16(entry + at, 80);            /* cols#80 */
        at += 2;
        put16(entry + at, -1);    /* cbt absent */
        put16(entry + at + 2, 0); /* bel at offset 0 of the string table */
        at += 4;
        entry[at++] = 7; /* ^G */
        entry[at++] = 0;
        put16(entry, 0432);
        put16(entry + 2, names_size);
        put16(entry + 4, 0);
        put16(entry + 6, 1);
        put16(entry + 8, 2);
        put16(entry + 10, 2);
        char path[4096];
        snprintf(path, sizeof path, "%s/%c/%s", dir, first, name);
        FILE *out = fopen(path, "wb");
        if (out == NULL || fwrite(entry, 1, at, out) != at || fclose(out) != 0) {
            perror(path);
            return 1;
        }
    }
    return 0;
}
