// What the C++ runtime does in the programs when memory runs out or a
// standard container is asked the impossible (a size past its maximum, a
// position past its end): a message and the end of the run, by abort as
// an uncaught exception ended it.
//
// The programs use no exceptions. The runtime's own allocation functions
// and its __throw_* helpers (which the standard containers call) throw,
// and with them comes the whole exception machinery: the unwinder, the
// emergency pool that is set up before main, thread keys and a dozen more
// imported functions, each bound by the dynamic loader at every start. The
// definitions here replace them; they are linked into the programs only
// (never into the tests, whose framework throws), and every one of the
// runtime's __throw_* functions of that kind is here, so that none of the
// runtime's own is ever linked beside them.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "text/program_name.h"

namespace {

[[noreturn]] void out_of_memory() {
    fprintf(stderr, "%s: out of memory\n", program_name);
    abort();
}

[[noreturn]] void internal_error(const char *what) {
    fprintf(stderr, "%s: internal error: %s\n", program_name, what);
    abort();
}

void *allocate(std::size_t size) {
    void *block = malloc(size == 0 ? 1 : size);
    if (block == nullptr) out_of_memory();
    return block;
}

}  // namespace

void *operator new(std::size_t size) { return allocate(size); }
void *operator new[](std::size_t size) { return allocate(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    return malloc(size == 0 ? 1 : size);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
    return malloc(size == 0 ? 1 : size);
}
void operator delete(void *block) noexcept { free(block); }
void operator delete[](void *block) noexcept { free(block); }
void operator delete(void *block, std::size_t) noexcept { free(block); }
void operator delete[](void *block, std::size_t) noexcept { free(block); }
void operator delete(void *block, const std::nothrow_t &) noexcept { free(block); }
void operator delete[](void *block, const std::nothrow_t &) noexcept { free(block); }

// The runtime's helpers, with its own declarations (<new> brings them).
namespace std {

void __throw_bad_alloc() { out_of_memory(); }
void __throw_bad_array_new_length() { out_of_memory(); }
void __throw_length_error(const char *what) { internal_error(what); }
void __throw_bad_exception() { internal_error("bad exception"); }
void __throw_bad_cast() { internal_error("bad cast"); }
void __throw_bad_typeid() { internal_error("bad typeid"); }
void __throw_logic_error(const char *what) { internal_error(what); }
void __throw_domain_error(const char *what) { internal_error(what); }
void __throw_invalid_argument(const char *what) { internal_error(what); }
void __throw_out_of_range(const char *what) { internal_error(what); }
void __throw_runtime_error(const char *what) { internal_error(what); }
void __throw_range_error(const char *what) { internal_error(what); }
void __throw_overflow_error(const char *what) { internal_error(what); }
void __throw_underflow_error(const char *what) { internal_error(what); }

// The text is a format of the runtime's own ("%s: __pos (which is %zu) >
// this->size() (which is %zu)").
__attribute__((format(printf, 1, 2))) void __throw_out_of_range_fmt(const char *format, ...) {
    fprintf(stderr, "%s: internal error: ", program_name);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    putc('\n', stderr);
    abort();
}

}  // namespace std
