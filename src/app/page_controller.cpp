/*
 * Swaps the followed state: the old one is let go first, and appStateChanged comes after the new
 * one is attached.
 */
#include "page_controller.h"

namespace lumora {

void PageController::setAppState(LumoraAppState *state)
{
    if (state == m_state)
        return;
    if (m_state) {
        disconnect(m_state, nullptr, this, nullptr);
        detach(*m_state);
    }
    m_state = state;
    if (m_state)
        attach(*m_state);
    emit appStateChanged();
}

} // namespace lumora
