// OSIS in, one USX book per canonical book out.

#include "fuzz_support.h"
#include "importer/import_error.h"
#include "importer/osis_reader.h"
#include "importer/usx_builder.h"

#include <QBuffer>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    lumora::fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace lumora;
    QBuffer device;
    device.setData(fuzz::bytes(data, size));
    device.open(QIODevice::ReadOnly);
    // Adds up over all the books of one input, since the size limit is checked once for the whole
    // conversion.
    qint64 written = 0;
    try {
        // Each finished book is owned by the callback and freed on its return. If a later part
        // throws ImportError, the books already written still count below.
        OsisReader::read(&device, [&written](std::unique_ptr<UsxBuilder> book) {
            const QByteArray xml = book->toXml();
            written += xml.size();
            fuzz::requireReadableUsx(xml);
        });
    } catch (const ImportError &) {
    }
    fuzz::requireProportional(size, written);
    return 0;
}
