// A write of every byte to a descriptor: the rest after a short write,
// again after an interrupted one.
#pragma once

#include <cstddef>

namespace qe {

// False, with errno, when a write fails or writes nothing.
bool write_all(int fd, const void *bytes, size_t size);

}  // namespace qe
