#pragma once

#include <QObject>
#include <QString>

#include <qcorotask.h>

namespace lumora {

class ProjectionHost;

// The client of the second-display channel. Every call is answered: a host
// that fails or gives no answer counts as "no second display" or "not
// projecting", and commands to such a host are dropped. The host is not
// owned; it must outlive the service.
class ProjectionService : public QObject
{
    Q_OBJECT

public:
    explicit ProjectionService(ProjectionHost *host, QObject *parent = nullptr);
    ~ProjectionService() override;

    QCoro::Task<bool> hasSecondaryDisplay();
    QCoro::Task<bool> startProjection();
    QCoro::Task<> updateVerse(QString reference, QString verseText, double fontSize);
    QCoro::Task<> stopProjection();

    ProjectionHost *host() const { return m_host; }

signals:
    // The host ended the projection by itself: its display is gone.
    void projectionEnded();

private:
    ProjectionHost *m_host;
};

} // namespace lumora
