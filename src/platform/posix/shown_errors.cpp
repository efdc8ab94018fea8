#include "platform/shown_errors.h"

namespace platform {

// A terminal, a log or the browser's console already shows stderr.
struct ShownErrors::State {};

ShownErrors::ShownErrors() = default;
ShownErrors::~ShownErrors() = default;
void ShownErrors::closeWithTheGame() { waitForTheLastBox_ = false; }

}  // namespace platform
