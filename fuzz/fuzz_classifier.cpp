// A pCloud listing reply, as the library refresh reads it: every entry is
// sorted or skipped, nothing else.

#include "fuzz_support.h"
#include "network/library_classifier.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    lumora::fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace lumora;
    const QJsonDocument doc = QJsonDocument::fromJson(fuzz::bytes(data, size));
    const QJsonValue metadata = doc.object().value(QStringLiteral("metadata"));
    if (!metadata.isObject())
        return 0;
    LibraryClassifier classifier;
    classifier.parseFolder(metadata.toObject(), {});
    classifier.reportCompleteness();
    const PCloudLibrary library = classifier.library();
    for (const BibleChapter &c : library.bibleChapters)
        BibleChapter::fromMap(c.toMap());
    return 0;
}
