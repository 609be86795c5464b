/*
 * Reads loosely typed values without an error result: what a reader does not accept becomes empty
 * text or 0.
 */
#include "models/row_values.h"

#include <cmath>

namespace lumora::RowValues {

QString text(const QVariant &v) { return v.typeId() == QMetaType::QString ? v.toString() : QString(); }

double real(const QVariant &v)
{
    // Text is turned away here because QVariant would otherwise convert "1.5" to a number.
    if (!v.isValid() || v.isNull() || v.typeId() == QMetaType::QString)
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

qint64 integer(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        // Rounds toward zero: 2.9 gives 2 and -2.9 gives -2.
        return std::isfinite(d) ? static_cast<qint64>(std::trunc(d)) : 0;
    }
    default: return 0;
    }
}

} // namespace lumora::RowValues
