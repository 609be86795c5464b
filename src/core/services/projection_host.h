#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace lumora {

// The host's side of the second-display channel: whatever draws the
// projected verse on a display other than the device's own. A query may
// give no answer (std::nullopt) or throw; the client reads both as "no".
class ProjectionHost
{
public:
    virtual ~ProjectionHost() = default;

    virtual std::optional<bool> hasSecondaryDisplay() = 0;
    // Shows the projection on the second display; true when it now does.
    virtual std::optional<bool> startProjection() = 0;
    virtual void updateVerse(const QString &reference, const QString &verseText, double fontSize) = 0;
    virtual void stopProjection() = 0;

    // Set by the client: the host ended a projection by itself (its display
    // went away).
    std::function<void()> onProjectionEnded;
};

} // namespace lumora
