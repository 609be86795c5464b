/*
 * Passes projection commands to a host and turns its missing answers and exceptions into plain
 * results. Each call first checks for a null host, then runs through ask(), which catches and logs
 * what the host throws. The coroutines await nothing, so the host has been called by the time the
 * caller gets the task. In the other direction, a callback placed in the host emits
 * projectionEnded().
 */
#include "services/projection_service.h"

#include "platform/log.h"
#include "services/projection_host.h"

#include <QPointer>
#include <exception>

namespace lumora {

namespace {

// Runs one call to the host; a failure is logged and read as no answer.
template <typename Call> auto ask(const char *method, Call call) -> decltype(call())
{
    QString reason;
    try {
        return call();
    } catch (const std::exception &e) {
        reason = QString::fromUtf8(e.what());
    } catch (...) {
        reason = QStringLiteral("unknown error");
    }
    logLine(QStringLiteral("[Projection] %1 failed: %2").arg(QLatin1String(method), reason));
    // An empty optional for the queries, 0 for the commands.
    return {};
}

} // namespace

ProjectionService::ProjectionService(ProjectionHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
    if (m_host) {
        // The guarded pointer turns the callback into a no-op once this object is gone, even if a
        // copy of it is called later.
        QPointer<ProjectionService> self(this);
        m_host->onProjectionEnded = [self] {
            if (self)
                emit self->projectionEnded();
        };
    }
}

ProjectionService::~ProjectionService()
{
    if (m_host)
        m_host->onProjectionEnded = nullptr;
}

QCoro::Task<bool> ProjectionService::hasSecondaryDisplay()
{
    if (!m_host)
        co_return false;
    co_return ask("hasSecondaryDisplay", [this] { return m_host->hasSecondaryDisplay(); }).value_or(false);
}

QCoro::Task<bool> ProjectionService::startProjection()
{
    if (!m_host)
        co_return false;
    const bool started = ask("startProjection", [this] { return m_host->startProjection(); }).value_or(false);
    logLine(QStringLiteral("[Projection] startProjection -> %1")
                .arg(started ? QStringLiteral("true") : QStringLiteral("false")));
    co_return started;
}

QCoro::Task<> ProjectionService::updateVerse(QString reference, QString verseText, double fontSize)
{
    if (!m_host)
        co_return;
    ask("updateVerse", [&] {
        m_host->updateVerse(reference, verseText, fontSize);
        // The dummy result is needed because ask() ends with "return {}", which would not compile
        // for a void call.
        return 0;
    });
}

QCoro::Task<> ProjectionService::stopProjection()
{
    if (!m_host)
        co_return;
    ask("stopProjection", [this] {
        m_host->stopProjection();
        return 0;
    });
}

} // namespace lumora
