#pragma once

#include <stdexcept>

namespace lumora {

// A file could not be read, written, renamed or removed. The message names
// the file and the reason.
class FileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace lumora
