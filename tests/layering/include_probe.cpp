// Compiled (syntax only) with one library's include paths and PROBE_HEADER
// naming a header: it compiles only when that library may include it.
#include PROBE_HEADER
