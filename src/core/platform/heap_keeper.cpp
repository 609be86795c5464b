#include "platform/heap_keeper.h"

#include <QThreadPool>

#include <malloc.h>

namespace lumora {

void HeapKeeper::limitArenas()
{
    // Two arenas: the GUI thread keeps the main one, every other thread
    // shares the second. The threads that allocate often are few, so they
    // rarely wait for each other.
    mallopt(M_ARENA_MAX, 2);
}

HeapKeeper::HeapKeeper(std::chrono::milliseconds every)
{
    m_timer.setInterval(every);
    QObject::connect(&m_timer, &QTimer::timeout, &HeapKeeper::trimSoon);
    m_timer.start();
}

void HeapKeeper::trimSoon()
{
    // Trimming walks every free chunk and locks each arena in turn: a few
    // milliseconds the GUI thread need not spend.
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
}

} // namespace lumora
