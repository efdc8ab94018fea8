// The part of an Ogg file the music plays: its first logical stream.
//
// A chained file (streams one after another) could change the channels or
// the rate at a link, which the one output format cannot follow; and a
// damaged later link makes libvorbisfile lose a little memory inside a
// failed open (its header fetch drops the serial-number list it made while
// searching the links), which no call of ours could release. Shown only the
// first stream, the decoder never searches for links at all.
#pragma once

#include <cstdint>
#include <cstdio>

// Bytes from the start of `file` up to the first intact page of a stream
// that follows the ones the file begins with (a link of a chain); the whole
// file when there is none. Leaves the file position at the start.
std::int64_t firstStreamLength(std::FILE* file);
