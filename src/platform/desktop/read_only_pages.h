// The pages of the libraries that only the start-up, or a first drawing,
// read.
#pragma once

namespace platform::desktop {

// Drops from the process's resident memory the pages of read-only library
// mappings that hold nothing of their own: the dynamic loader's symbol and
// relocation tables, the GL driver's and LLVM's start-up code. They stay
// in the system's file cache; what is read again comes back from there as
// it is read (about 7 MB of them a frame reads on). Costs a read of
// /proc/self/smaps, a few milliseconds. Linux only; elsewhere it does
// nothing.
void releaseReadOnlyPages();

}  // namespace platform::desktop
