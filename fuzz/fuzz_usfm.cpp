// USFM in, USX out: the reader and the writer never crash, hang or grow
// without bound, and what they write is XML the text readers load.

#include "fuzz_support.h"
#include "importer/import_error.h"
#include "importer/usfm_reader.h"
#include "importer/usx_builder.h"

#include <QString>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    lumora::fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace lumora;
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    UsfmReader::bookCode(text);
    UsxBuilder book(QStringLiteral("MAT"));
    try {
        UsfmReader::read(text, book);
    } catch (const ImportError &) {
        return 0; // refused as a whole, as the import does
    }
    const QByteArray xml = book.toXml();
    fuzz::requireProportional(size, xml.size());
    fuzz::requireReadableUsx(xml);
    return 0;
}
