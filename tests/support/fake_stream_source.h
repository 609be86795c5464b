#pragma once

#include "audio/stream_source.h"

#include <QHash>
#include <QSet>
#include <QTimer>
#include <qcorosignal.h>
#include <qcorotimer.h>

namespace lumora::test {

// A stand-in for the online side that serves local files as "links", with
// an optional delay per file id, and counts what it was asked.
class FakeStreamSource : public StreamSource
{
    Q_OBJECT

public:
    QHash<qint64, QString> links; // file id -> link
    QHash<qint64, int> delayMs; // file id -> wait before answering
    QString anyLink; // the link of every file id not in links
    int anyDelayMs = 0; // the wait for a file id not in delayMs
    QHash<QString, QString> downloaded; // chapter id -> "encrypted" copy (a plain file here)
    QHash<QString, QString> streamCopies; // chapter id -> stream copy path
    QList<qint64> asked; // every getStreamUrl call
    int answered = 0; // getStreamUrl calls that have answered
    QList<QString> copiesStarted; // links handed to startStreamCopy
    int decryptions = 0;
    // While set, every link waits until releaseLinks().
    bool holdLinks = false;

    void releaseLinks()
    {
        holdLinks = false;
        emit linksReleased();
    }

    QCoro::Task<QString> getStreamUrl(qint64 fileId) override
    {
        asked.append(fileId);
        if (holdLinks)
            co_await qCoro(this, &FakeStreamSource::linksReleased);
        if (const int d = delayMs.value(fileId, anyDelayMs); d > 0) {
            QTimer t;
            t.setSingleShot(true);
            t.start(d);
            co_await t;
        }
        ++answered;
        co_return links.value(fileId, anyLink);
    }

    std::optional<QString> downloadedCopy(const BibleChapter &chapter, PlaybackSource) const override
    {
        if (!downloaded.contains(chapter.id()))
            return std::nullopt;
        return downloaded.value(chapter.id());
    }

    QCoro::Task<QString> decryptedCopy(QString encryptedPath, BibleChapter, PlaybackSource) override
    {
        ++decryptions;
        co_return encryptedPath;
    }

    QString streamCopyPath(const BibleChapter &chapter) const override { return streamCopies.value(chapter.id()); }

    void startStreamCopy(QString url, BibleChapter) override { copiesStarted.append(url); }

signals:
    void linksReleased();
};

} // namespace lumora::test
