/*
 * Declares the D-Bus face of the application itself, beside the player interface on the same
 * object. Its properties are fixed answers, marked CONSTANT, so no change signal is needed for
 * them; only the two slots reach the service.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>

namespace lumora {

class MprisService;

// org.mpris.MediaPlayer2: who the player is, and raising or quitting it.
class MprisRootAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit CONSTANT)
    Q_PROPERTY(bool CanRaise READ canRaise CONSTANT)
    Q_PROPERTY(bool HasTrackList READ hasTrackList CONSTANT)
    Q_PROPERTY(QString Identity READ identity CONSTANT)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry CONSTANT)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes CONSTANT)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes CONSTANT)

public:
    explicit MprisRootAdaptor(MprisService &service);

    // Promises that Quit has an effect; canRaise() does the same for Raise.
    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    // No track list interface is exported, so clients must not look for one.
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Lumora"); }
    QString desktopEntry() const;
    // The library is the program's own; nothing is opened from outside.
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public slots:
    void Raise();
    void Quit();

private:
    MprisService &m_service;
};

} // namespace lumora
