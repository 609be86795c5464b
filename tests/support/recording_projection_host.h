#pragma once

#include "services/projection_host.h"

#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace lumora::test {

// A second-display host that answers as the test says and records what it
// was sent, for the screens that talk to the channel.
class RecordingProjectionHost final : public ProjectionHost
{
public:
    struct Slide
    {
        QString reference;
        QString verseText;
        double fontSize = 0;
        bool operator==(const Slide &o) const
        {
            return reference == o.reference && verseText == o.verseText && fontSize == o.fontSize;
        }
    };

    // The answers; std::nullopt is a host that does not answer.
    std::optional<bool> hasDisplay = true;
    std::optional<bool> startAnswer = true;
    // Every call throws, as a broken channel does.
    bool broken = false;

    int hasDisplayCalls = 0;
    int startCalls = 0;
    int stopCalls = 0;
    QList<Slide> slides;

    std::optional<bool> hasSecondaryDisplay() override
    {
        ++hasDisplayCalls;
        failIfBroken();
        return hasDisplay;
    }
    std::optional<bool> startProjection() override
    {
        ++startCalls;
        failIfBroken();
        return startAnswer;
    }
    void updateVerse(const QString &reference, const QString &verseText, double fontSize) override
    {
        failIfBroken();
        slides.append({reference, verseText, fontSize});
    }
    void stopProjection() override
    {
        ++stopCalls;
        failIfBroken();
    }

    // The display goes away, as an unplugged cable does.
    void endByItself()
    {
        if (onProjectionEnded)
            onProjectionEnded();
    }

private:
    void failIfBroken() const
    {
        if (broken)
            throw std::runtime_error("channel not implemented");
    }
};

} // namespace lumora::test
