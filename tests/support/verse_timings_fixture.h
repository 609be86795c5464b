#pragma once

#include "platform/app_paths.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

namespace lumora::test {

// Exact verse starts (verse number, seconds) for one chapter, written where a
// user's own assets go, in the form the demo library writes them. False when
// the file cannot be written.
inline bool writeVerseTimings(const QString &code, int chapter, const QList<QPair<int, double>> &starts)
{
    const QString dir = AppPaths::userAssetsDir() + QStringLiteral("/lrc");
    QDir().mkpath(dir);
    QFile f(dir + QStringLiteral("/%1_%2.lrc").arg(code).arg(chapter));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const auto &[verse, seconds] : starts) {
        const int minutes = int(seconds / 60);
        f.write(QStringLiteral("[%1:%2]%3 verse\n")
                    .arg(minutes, 2, 10, QLatin1Char('0'))
                    .arg(seconds - minutes * 60, 5, 'f', 2, QLatin1Char('0'))
                    .arg(verse)
                    .toUtf8());
    }
    return true;
}

} // namespace lumora::test
