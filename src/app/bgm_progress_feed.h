#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace lumora {

class BgmPlayer;

// The background-music ring's progress: each position report of the
// background player over its duration, 0 until the first report.
class BgmProgressFeed : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *bgm READ bgm WRITE setBgm NOTIFY bgmChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)

public:
    using QObject::QObject;

    QObject *bgm() const;
    void setBgm(QObject *bgm);
    double progress() const { return m_progress; }

signals:
    void bgmChanged();
    void progressChanged();

private:
    void onPosition(qint64 positionMs);

    QPointer<BgmPlayer> m_bgm;
    QMetaObject::Connection m_connection;
    double m_progress = 0.0;
};

} // namespace lumora
