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

// An Ogg page is at most 65,307 bytes: a stretch four times that long with
// no intact page in it is not music (zeros of a sparse file, another kind
// of file), and the scan stops there instead of reading on.
constexpr std::int64_t kOggPageSearchWindow = 4 * 65536;

// Bytes from the start of `file` up to the first intact page of a stream
// that follows the ones the file begins with (a link of a chain), or up to
// the end of the last page before kOggPageSearchWindow bytes without one;
// the whole file when there is neither. -1 when the file has no intact page
// within its first kOggPageSearchWindow bytes. Leaves the file position at
// the start.
std::int64_t firstStreamLength(std::FILE* file);
