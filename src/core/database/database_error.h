#pragma once

#include <stdexcept>

namespace lumora {

// An SQLite failure, or a database file this program cannot use (a newer
// schema than it knows). The message carries SQLite's own text.
class DatabaseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace lumora
