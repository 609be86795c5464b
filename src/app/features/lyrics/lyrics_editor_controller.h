#pragma once

#include "services/lyrics_service.h"

#include "page_controller.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// The lyrics editor's state for one song: the text in the field, view or
// edit mode, whether the text was edited, and the reading, saving and
// deleting of the song's lyrics file. An edit left pending is kept in the
// window's state handed in (none without one).
class LyricsEditorController : public lumora::PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString songId READ songId WRITE setSongId NOTIFY songIdChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    // The field's content; the screen reports each edit with edit().
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY stateChanged)
    Q_PROPERTY(bool changed READ changed NOTIFY stateChanged)
    // The text, trimmed, is not empty.
    Q_PROPERTY(bool hasLyrics READ hasLyrics NOTIFY textChanged)
    Q_PROPERTY(QStringList stanzas READ stanzas NOTIFY textChanged)
    // Why the last save or delete failed; empty after one that worked.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    explicit LyricsEditorController(QObject *parent = nullptr);
    // An edit still pending is kept for the song (see load()).
    ~LyricsEditorController() override;

    // The web search for a song's lyrics: the build's search address with
    // q = the title and " текст на песента", encoded as a URI component.
    static QUrl searchUrl(const QString &title);

    QString songId() const { return m_songId; }
    QString title() const { return m_title; }
    QString text() const { return m_text; }
    bool loading() const { return m_loading; }
    bool editing() const { return m_editing; }
    bool changed() const { return m_changed; }
    bool hasLyrics() const { return !m_text.trimmed().isEmpty(); }
    QStringList stanzas() const;
    QString error() const { return m_error; }

    // Another song leaves edit mode, drops any edit and reads its lyrics.
    void setSongId(const QString &id);
    void setTitle(const QString &title);

    // Reads the song's lyrics; an edit left pending when the screen went
    // away without the user's word (the window changed its layout, another
    // page was chosen) comes back instead, in edit mode, still unsaved,
    // unless the file was saved or deleted since.
    Q_INVOKABLE void load();
    Q_INVOKABLE void startEdit();
    // The user changed the field's content.
    Q_INVOKABLE void edit(const QString &text);
    // Writes the field as it is; on failure stays in edit mode with the edit
    // pending and says why in `error`.
    Q_INVOKABLE bool save();
    // Back to the saved lyrics and to view mode.
    Q_INVOKABLE void cancelEdit();
    // Deletes the lyrics file (the screen asks first); stays in edit mode.
    Q_INVOKABLE bool remove();
    // The leading button or a back action: an edit pending is discarded
    // first and the screen stays (false); otherwise it may close (true).
    Q_INVOKABLE bool requestClose();
    Q_INVOKABLE bool findOnline() const;

signals:
    void songIdChanged();
    void titleChanged();
    void textChanged();
    void stateChanged();
    void errorChanged();

protected:
    // An edit kept in the state comes back, unless one is being typed.
    void attach(LumoraAppState &state) override;

private:
    // Puts text into the field without it counting as an edit.
    void replaceText(const QString &text);
    void setMode(bool editing, bool changed);
    void setError(const QString &error);
    // The file was just written or deleted here: edits are typed over it
    // now, and one kept for it from before is gone.
    void noteFile();

    QString m_songId;
    QString m_title;
    QString m_text;
    bool m_loading = true;
    bool m_editing = false;
    bool m_changed = false;
    bool m_settingText = false;
    QString m_error;
    // The file the field's text came from, which an edit is typed over.
    LyricsVersion m_base;
};

} // namespace lumora
