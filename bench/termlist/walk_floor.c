/* The floor for termlist -a: a plain C walk of the given database
 * directories that reads every entry file, checks its header and names
 * field, and prints the listing line of each entry stored under its first
 * name. Nothing else of the entry is decoded.
 * Usage: walk_floor directory... */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#define MAX_ENTRY_SIZE 32768
#define HEADER_SIZE 12

static unsigned char entry[MAX_ENTRY_SIZE];

static int get16(const unsigned char *p) { return p[0] | (p[1] << 8); }

/* Reads the file `name` of the directory `dir_fd`; returns 0 when it is no
 * entry. */
static int list_file(int dir_fd, const char *name) {
    int fd = openat(dir_fd, name, O_RDONLY);
    if (fd < 0) return 0;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return 1; /* not a regular file: skipped */
    }
    ssize_t size = read(fd, entry, sizeof entry);
    close(fd);
    if (size < HEADER_SIZE) return 0;
    int magic = get16(entry);
    int names_size = get16(entry + 2);
    if ((magic != 0432 && magic != 01036) || names_size < 1 || HEADER_SIZE + names_size > size)
        return 0;
    const char *names = (const char *)entry + HEADER_SIZE;
    if (memchr(names, '\0', names_size) == NULL) return 0;
    size_t first_length = strcspn(names, "|");
    if (strncmp(names, name, first_length) != 0 || name[first_length] != '\0') return 1;
    const char *bar = strrchr(names, '|');
    const char *description = bar != NULL && bar[1] != '\0' ? bar + 1 : "(No description)";
    printf("%-10.*s\t%s\n", (int)first_length, names, description);
    return 1;
}

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        DIR *top = opendir(argv[i]);
        if (top == NULL) {
            fprintf(stderr, "walk_floor: can't open %s\n", argv[i]);
            return 1;
        }
        struct dirent *sub;
        while ((sub = readdir(top)) != NULL) {
            if (sub->d_name[0] == '.') continue;
            int sub_fd = openat(dirfd(top), sub->d_name, O_RDONLY | O_DIRECTORY);
            if (sub_fd < 0) continue;
            DIR *files = fdopendir(sub_fd);
            if (files == NULL) {
                close(sub_fd);
                continue;
            }
            struct dirent *file;
            while ((file = readdir(files)) != NULL) {
                if (strcmp(file->d_name, ".") == 0 || strcmp(file->d_name, "..") == 0) continue;
                if (!list_file(sub_fd, file->d_name)) {
                    fprintf(stderr, "walk_floor: bad entry %s\n", file->d_name);
                    return 1;
                }
            }
            closedir(files);
        }
        closedir(top);
    }
    return 0;
}
