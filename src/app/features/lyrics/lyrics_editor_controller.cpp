#include "lyrics_editor_controller.h"

#include "lumora_app_state.h"
#include "platform/app_config.h"
#include "platform/file_error.h"
#include "platform/log.h"
#include "services/lyrics_service.h"
#include "services/lyrics_stanzas.h"

#include <QDesktopServices>

namespace lumora {

LyricsEditorController::LyricsEditorController(QObject *parent)
    : PageController(parent)
{
}

LyricsEditorController::~LyricsEditorController()
{
    // Nobody chose to discard it: the screen was taken away around it.
    if (m_state && m_editing && m_changed && !m_songId.isEmpty())
        m_state->lyricsDrafts()->keep(m_songId, m_text, m_base);
}

void LyricsEditorController::attach(LumoraAppState &)
{
    // The song may have been read before the state came.
    if (!m_editing)
        load();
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
    m_base = m_songId.isEmpty() ? LyricsVersion{} : LyricsService().version(m_songId);
    const std::optional<QString> kept = m_state && !m_songId.isEmpty() ? m_state->lyricsDrafts()->take(m_songId, m_base)
                                                                       : std::nullopt;
    replaceText(kept ? *kept : m_base.text.value_or(QString()));
    m_loading = false;
    m_editing = kept.has_value();
    m_changed = kept.has_value();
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
    noteFile();
    setError({});
    setMode(false, false);
    return true;
}

void LyricsEditorController::cancelEdit()
{
    m_base = LyricsService().version(m_songId);
    replaceText(m_base.text.value_or(QString()));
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
    noteFile();
    setError({});
    replaceText({});
    setMode(true, false);
    return true;
}

void LyricsEditorController::noteFile()
{
    m_base = LyricsService().version(m_songId);
    // An edit kept from before was typed over what is gone now.
    if (m_state)
        m_state->lyricsDrafts()->drop(m_songId);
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
