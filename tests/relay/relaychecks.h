#pragma once

// How the relay's own values show in a failed check (tests/game/check.h).

#include "check.h"
#include "closecodes.h"

#include <string>

namespace relay {

inline std::string show(CloseCode code)
{
    return std::to_string(number(code)) + " (" + std::string(reason(code)) + ")";
}

} // namespace relay
