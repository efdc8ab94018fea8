// The pages of the libraries that only the start-up read.
#pragma once

namespace platform::desktop {

// Drops from the process's resident memory the pages of read-only library
// mappings that hold nothing of their own: the dynamic loader's symbol and
// relocation tables, the GL driver's and LLVM's start-up code. They stay
// in the system's file cache; what is read again comes back from there as
// it is read. Called once, when the first second of frames is up. Linux
// only; elsewhere it does nothing.
void releaseStartupPages();

}  // namespace platform::desktop
