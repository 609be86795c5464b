#pragma once

#include "models/bible_chapter.h"
#include "scripture/lrc_parser.h"
#include "scripture/usx_parser.h"
#include "state/qml_types.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

namespace lumora {

class PlayerClock;

// What the television player shows above its controls: for a Bible chapter
// the verse being spoken (read with its timings and followed at every
// position the window shows for it), otherwise the book or category and
// the chapter label or song title. The window binds the playing item, the
// active source and its clock, which is watched for as long as the screen
// lives.
class TvPlayerController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // --- given by the window ---
    Q_PROPERTY(lumora::PlayerClock *clock READ clock WRITE setClock NOTIFY clockChanged)
    // A chapter without an id stands for none.
    Q_PROPERTY(lumora::BibleChapter currentChapter READ currentChapter WRITE setCurrentChapter NOTIFY inputsChanged)
    Q_PROPERTY(lumora::Source::Value source READ source WRITE setSource NOTIFY inputsChanged)

    // --- what the screen shows ---
    Q_PROPERTY(bool hasChapter READ hasChapter NOTIFY inputsChanged)
    Q_PROPERTY(bool isBible READ isBible NOTIFY inputsChanged)
    Q_PROPERTY(QString title READ title NOTIFY inputsChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY inputsChanged)
    Q_PROPERTY(int verseIndex READ verseIndex NOTIFY verseChanged)
    Q_PROPERTY(bool hasVerse READ hasVerse NOTIFY verseChanged)
    Q_PROPERTY(QString reference READ reference NOTIFY verseChanged)
    Q_PROPERTY(QString verseText READ verseText NOTIFY verseChanged)
    Q_PROPERTY(int verseCount READ verseCount NOTIFY verseChanged)

public:
    explicit TvPlayerController(QObject *parent = nullptr);
    ~TvPlayerController() override;

    PlayerClock *clock() const { return m_clock; }
    BibleChapter currentChapter() const { return m_chapter; }
    Source::Value source() const { return m_source; }
    void setClock(PlayerClock *clock);
    void setCurrentChapter(const BibleChapter &chapter);
    void setSource(Source::Value source);

    bool hasChapter() const { return !m_chapter.id().isEmpty(); }
    bool isBible() const { return m_source == Source::Bible; }
    // The book, or the song's category; "—" without a chapter.
    QString title() const;
    // "Глава 5" for a Bible chapter, the song's title for a song.
    QString subtitle() const;
    int verseIndex() const { return m_verseIndex; }
    bool hasVerse() const { return m_verseIndex >= 0 && m_verseIndex < m_verses.size(); }
    // "Битие 1:3".
    QString reference() const;
    QString verseText() const;
    int verseCount() const { return int(m_verses.size()); }

    // The verse rule at a position (ms) with the clock's present duration.
    void updateVerse(qint64 positionMs);

signals:
    void clockChanged();
    void inputsChanged();
    void verseChanged();

private:
    void reload();
    void clearVerses();
    QCoro::Task<> loadVerses(BibleChapter chapter, int generation);

    QPointer<PlayerClock> m_clock;
    BibleChapter m_chapter;
    Source::Value m_source = Source::Bible;
    QList<BibleVerse> m_verses;
    VerseTimings m_timings;
    int m_verseIndex = -1;
    // Each load's number: a load that a newer chapter overtook is dropped.
    int m_generation = 0;
};

} // namespace lumora
