// Test helper: as_nobody PROGRAM ARGS... runs PROGRAM as the unprivileged
// user 65534 when started as root, and as it is otherwise.
#include <grp.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: as_nobody program [argument...]\n");
        return 2;
    }
    if (geteuid() == 0) {
        const gid_t group = 65534;
        if (setgroups(1, &group) != 0 || setgid(group) != 0 || setuid(65534) != 0) {
            perror("as_nobody");
            return 2;
        }
    }
    execv(argv[1], argv + 1);
    perror(argv[1]);
    return 127;
}
