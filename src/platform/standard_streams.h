// The standard streams as byte streams.
#pragma once

namespace platform {

// Standard input, output and error carry bytes as written: a "\n" stays one
// byte where the system's C library would write "\r\n". Call before the
// first read or write.
void useBinaryStandardStreams();

}  // namespace platform
