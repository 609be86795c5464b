/*
 * Supplies the desktop entry name and hands Raise and Quit to the service, which is also the
 * adaptor's parent and owner.
 */
#include "mpris_root_adaptor.h"

#include "lumora_config.h"
#include "mpris_service.h"

namespace lumora {

MprisRootAdaptor::MprisRootAdaptor(MprisService &service)
    : QDBusAbstractAdaptor(&service)
    , m_service(service)
{
}

QString MprisRootAdaptor::desktopEntry() const { return QStringLiteral(LUMORA_APP_ID); }

void MprisRootAdaptor::Raise() { m_service.raise(); }

void MprisRootAdaptor::Quit() { m_service.quit(); }

} // namespace lumora
