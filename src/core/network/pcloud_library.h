#pragma once

#include "models/bible_chapter.h"

namespace lumora {

// The three lists of one pCloud listing.
struct PCloudLibrary
{
    ChapterList bibleChapters; // sorted by serialNumber
    ChapterList worshipSongs; // sorted by displayName
    ChapterList bgmTracks; // sorted by displayName

    // Sorts the lists as above, by plain UTF-16 code-unit comparison (so
    // "0010" before "0100", upper-case Latin before lower-case).
    void sort();
};

} // namespace lumora
