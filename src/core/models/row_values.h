#pragma once

#include <QVariant>

// Lenient readers for values of database rows in map form: a column may hold
// an integer where a real is expected, or be null.
namespace lumora::RowValues {

QString text(const QVariant &v);
double real(const QVariant &v);
qint64 integer(const QVariant &v);

} // namespace lumora::RowValues
