#pragma once

#include <stdexcept>
#include <string>

namespace lumora {

// An SQLite failure, or a database file this program cannot use (a newer
// schema than it knows). The message carries SQLite's own text; code() its
// result code (0 when the failure is not SQLite's), so a caller can tell a
// busy file from a damaged or an unwritable one.
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const std::string &message, int code = 0)
        : std::runtime_error(message)
        , m_code(code)
    {
    }
    int code() const { return m_code; }

private:
    int m_code;
};

} // namespace lumora
