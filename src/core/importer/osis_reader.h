#pragma once

#include <QString>

#include <functional>
#include <memory>

class QIODevice;

namespace lumora {

class UsxBuilder;

// Reads an OSIS document (any number of books) and hands each canonical book,
// complete, to a callback as a UsxBuilder. Books outside the 66 (the
// deuterocanon, glossaries) are skipped and reported by their OSIS name.
namespace OsisReader {

using BookSink = std::function<void(std::unique_ptr<UsxBuilder>)>;
using SkipSink = std::function<void(const QString &osisBook)>;

// Reads the whole device. Returns an error text for XML that is not well formed, else empty. Books
// completed before the error have already been handed over.
QString read(QIODevice *device, const BookSink &onBook, const SkipSink &onSkip = {});

} // namespace OsisReader
} // namespace lumora
