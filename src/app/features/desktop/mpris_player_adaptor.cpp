/*
 * Passes D-Bus property reads, writes and method calls straight to the service and holds no state
 * of its own. Range checks and the decision whether a call applies are left to the service. In the
 * other direction the service's seeked signal leaves as Seeked.
 */
#include "mpris_player_adaptor.h"

#include "mpris_service.h"

namespace lumora {

// The service is the parent as well as the target: Qt exports an adaptor as a child of the
// registered object, and the child is deleted with it.
MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService &service)
    : QDBusAbstractAdaptor(&service)
    , m_service(service)
{
    // Signal to signal, so the microsecond value goes out unchanged.
    connect(&service, &MprisService::seeked, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::playbackStatus() const { return m_service.playbackStatus(); }
QString MprisPlayerAdaptor::loopStatus() const { return m_service.loopStatus(); }
void MprisPlayerAdaptor::setLoopStatus(const QString &status) { m_service.setLoopStatus(status); }
double MprisPlayerAdaptor::rate() const { return m_service.rate(); }
void MprisPlayerAdaptor::setRate(double rate) { m_service.setRate(rate); }
bool MprisPlayerAdaptor::shuffle() const { return m_service.shuffle(); }
void MprisPlayerAdaptor::setShuffle(bool on) { m_service.setShuffle(on); }
QVariantMap MprisPlayerAdaptor::metadata() const { return m_service.metadata(); }
double MprisPlayerAdaptor::volume() const { return m_service.volume(); }
void MprisPlayerAdaptor::setVolume(double volume) { m_service.setVolume(volume); }
qlonglong MprisPlayerAdaptor::position() const { return m_service.position(); }
bool MprisPlayerAdaptor::canGoNext() const { return m_service.canGoNext(); }
bool MprisPlayerAdaptor::canGoPrevious() const { return m_service.canGoPrevious(); }
bool MprisPlayerAdaptor::canPlay() const { return m_service.canPlay(); }
// Answers with canPlay(): an item that can be played can also be paused, whether or not it sounds
// now.
bool MprisPlayerAdaptor::canPause() const { return m_service.canPlay(); }
bool MprisPlayerAdaptor::canSeek() const { return m_service.canSeek(); }

void MprisPlayerAdaptor::Next() { m_service.next(); }
void MprisPlayerAdaptor::Previous() { m_service.previous(); }
void MprisPlayerAdaptor::Pause() { m_service.pause(); }
void MprisPlayerAdaptor::PlayPause() { m_service.playPause(); }
void MprisPlayerAdaptor::Stop() { m_service.stop(); }
void MprisPlayerAdaptor::Play() { m_service.play(); }
void MprisPlayerAdaptor::Seek(qlonglong Offset) { m_service.seek(Offset); }
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position)
{
    // The service compares ids as plain strings, so the object path is unwrapped here.
    m_service.setPosition(TrackId.path(), Position);
}
// The library is the program's own (SupportedUriSchemes is empty).
void MprisPlayerAdaptor::OpenUri(const QString &) { }

} // namespace lumora
