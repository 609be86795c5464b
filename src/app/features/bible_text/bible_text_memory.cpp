/*
 * Carries a search and its screen's view from one controller to the next: hold() fills both
 * fields, takeInto() hands them over once and empties them.
 */
#include "features/bible_text/bible_text_memory.h"

namespace lumora {

void BibleTextMemory::hold(BibleTextController *controller, const QVariantMap &view)
{
    if (!controller)
        return;
    m_search = controller->searchState();
    m_view = view;
    emit heldChanged();
}

QVariantMap BibleTextMemory::takeInto(BibleTextController *controller)
{
    if (!m_search || !controller)
        return {};
    controller->restoreSearch(*m_search);
    // Copied first, since forget() clears m_view.
    const QVariantMap view = m_view;
    forget();
    return view;
}

void BibleTextMemory::forget()
{
    if (!m_search)
        return;
    m_search.reset();
    m_view.clear();
    emit heldChanged();
}

} // namespace lumora
