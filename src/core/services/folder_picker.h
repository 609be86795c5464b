#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace lumora {

// Asks the user for a folder. The window plugs in the system dialog; tests
// answer with a folder of their own.
class FolderPicker
{
public:
    virtual ~FolderPicker() = default;
    // A local folder path, or none when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> pickFolder() = 0;
};

} // namespace lumora
