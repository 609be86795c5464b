#pragma once

#include <QTimer>

#include <chrono>

namespace lumora {

// Gives memory that the program has freed back to the system. The window's
// threads (rendering, QML loading, the players' decoders, the network) each
// allocate in an arena of their own; what they free stays in it, spread
// over pages the allocator keeps. Over an hour of pages, texts and chapters
// that kept memory grew by half while the memory in use stayed the same.
// Fewer arenas leave less of it, and a regular trim returns what is left.
class HeapKeeper
{
public:
    // Bounds the allocator's arenas; effective for threads started after it,
    // so the entry point calls it first.
    static void limitArenas();

    explicit HeapKeeper(std::chrono::milliseconds every = std::chrono::seconds(30));

    // Returns the free pages of every arena now, on a worker thread.
    static void trimSoon();

private:
    QTimer m_timer;
};

} // namespace lumora
