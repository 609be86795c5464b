#pragma once

#include <stdexcept>
#include <string>

namespace lumora {

// A source the converter refuses to go on with (nesting deeper than any
// Bible text has): the whole conversion fails with this message, and what
// was there before stays in place.
class ImportError : public std::runtime_error
{
public:
    explicit ImportError(const std::string &message)
        : std::runtime_error(message)
    {
    }
};

} // namespace lumora
