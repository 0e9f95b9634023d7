// Asks the controlling terminal the questions given as its argument,
// through the suite's terminal query, and prints what came of it: "ended"
// when the device attributes answer closed the answers, "no end" when the
// wait ran out, "no terminal" without one; then the replies before the
// end, control characters in caret form.
#include <cstdio>
#include <string>

#include "terminal/terminal_query.h"
#include "text/visible_text.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        fputs("usage: ask_terminal QUESTIONS\n", stderr);
        return 2;
    }
    const qe::terminal_answer answer = qe::ask_terminal(argv[1]);
    const char *how = !answer.asked ? "no terminal" : answer.ended ? "ended" : "no end";
    printf("%s [%s]\n", how, qe::visible_string(answer.replies.c_str()).c_str());
    return 0;
}
