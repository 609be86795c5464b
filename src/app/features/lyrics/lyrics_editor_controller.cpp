#include "lyrics_editor_controller.h"

#include "platform/app_config.h"
#include "platform/file_error.h"
#include "platform/log.h"
#include "services/lyrics_service.h"
#include "services/lyrics_stanzas.h"

#include <QDesktopServices>
#include <QHash>

namespace lumora {

namespace {

// Edits pending when their screen went away, by the lyrics file they are
// for (songs sharing a file share an edit); for this run only.
QHash<QString, QString> &pendingEdits()
{
    static QHash<QString, QString> edits;
    return edits;
}

} // namespace

LyricsEditorController::LyricsEditorController(QObject *parent)
    : QObject(parent)
{
}

LyricsEditorController::~LyricsEditorController()
{
    // Nobody chose to discard it: the screen was taken away around it.
    if (m_editing && m_changed && !m_songId.isEmpty())
        pendingEdits().insert(LyricsService().filePath(m_songId), m_text);
}

QUrl LyricsEditorController::searchUrl(const QString &title)
{
    // As a URI component: only letters, digits and -_.!~*'() stay as they are.
    const QByteArray query = QUrl::toPercentEncoding(title + QStringLiteral(" текст на песента"), "!~*'()");
    QByteArray base = AppConfig::webSearchUrl().toUtf8();
    // The setting is either a whole search address ending in its query key,
    // or only a scheme and host, which gets the usual path and key.
    if (!base.contains('?')) {
        while (base.endsWith('/'))
            base.chop(1);
        base += "/search?q=";
    }
    return QUrl::fromEncoded(base + query, QUrl::StrictMode);
}

QStringList LyricsEditorController::stanzas() const { return splitLyricsStanzas(m_text.trimmed()); }

void LyricsEditorController::setSongId(const QString &id)
{
    if (id == m_songId)
        return;
    m_songId = id;
    emit songIdChanged();
    setError({});
    load();
}

void LyricsEditorController::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged();
}

void LyricsEditorController::replaceText(const QString &text)
{
    m_settingText = true;
    if (text != m_text) {
        m_text = text;
        emit textChanged();
    }
    m_settingText = false;
}

void LyricsEditorController::setMode(bool editing, bool changed)
{
    if (editing == m_editing && changed == m_changed)
        return;
    m_editing = editing;
    m_changed = changed;
    emit stateChanged();
}

void LyricsEditorController::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    emit errorChanged();
}

void LyricsEditorController::load()
{
    m_loading = true;
    emit stateChanged();
    const auto pending = m_songId.isEmpty() ? pendingEdits().end()
                                            : pendingEdits().find(LyricsService().filePath(m_songId));
    if (pending != pendingEdits().end()) {
        replaceText(*pending);
        pendingEdits().erase(pending);
        m_loading = false;
        m_editing = true;
        m_changed = true;
        emit stateChanged();
        return;
    }
    const std::optional<QString> lyrics = m_songId.isEmpty() ? std::nullopt : LyricsService().load(m_songId);
    replaceText(lyrics.value_or(QString()));
    m_loading = false;
    m_editing = false;
    m_changed = false;
    emit stateChanged();
}

void LyricsEditorController::startEdit()
{
    if (!m_loading)
        setMode(true, m_changed);
}

void LyricsEditorController::edit(const QString &text)
{
    if (m_settingText || text == m_text)
        return;
    m_text = text;
    emit textChanged();
    // Once marked, a change stays marked: typing the edit away again still
    // counts as a change.
    if (!m_changed)
        setMode(m_editing, true);
}

bool LyricsEditorController::save()
{
    try {
        LyricsService().save(m_songId, m_text);
    } catch (const FileError &e) {
        logLine(QStringLiteral("[Lyrics] save failed for %1: %2").arg(m_songId, QString::fromUtf8(e.what())));
        setError(QStringLiteral("Текстът не е запазен. Опитай отново."));
        return false;
    }
    setError({});
    setMode(false, false);
    return true;
}

void LyricsEditorController::cancelEdit()
{
    const std::optional<QString> saved = LyricsService().load(m_songId);
    replaceText(saved.value_or(QString()));
    setError({});
    setMode(false, false);
}

bool LyricsEditorController::remove()
{
    try {
        LyricsService().remove(m_songId);
    } catch (const FileError &e) {
        logLine(QStringLiteral("[Lyrics] delete failed for %1: %2").arg(m_songId, QString::fromUtf8(e.what())));
        setError(QStringLiteral("Текстът не е изтрит. Опитай отново."));
        return false;
    }
    setError({});
    replaceText({});
    setMode(true, false);
    return true;
}

bool LyricsEditorController::requestClose()
{
    if (m_editing && m_changed) {
        cancelEdit();
        return false;
    }
    return true;
}

bool LyricsEditorController::findOnline() const
{
    const QUrl url = searchUrl(m_title);
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace lumora
