#pragma once
// How the command line tool asks the C library's allocator to treat memory.

namespace Cli {

// A conversion allocates and frees the PNG library's buffers (some hundred
// KiB) for each of thousands of pictures. By default the freed memory goes
// back to the system at once and is faulted in again, zeroed, for the next
// picture, which costs more than the compression itself at fast settings;
// this keeps it for reuse instead. Safe to call more than once.
void keepFreedMemory();

} // namespace Cli
