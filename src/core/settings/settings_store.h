#pragma once

#include <QAnyStringView>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace lumora {

// The user's small choices and the resume point: one INI file in the config
// folder, one typed value per key. Only the keys of SettingsKeys exist, each
// with one type; a value that is missing, unparsable, of another type or
// outside the key's range (speeds 0.5 to 2.5, the volume 0 to 1) reads as
// absent, and the *Value readers then give the key's default.
//
// Reads come from memory; every write is saved to disk at once (the file is
// replaced whole, never half-written), unless a Batch is open: then the
// writes reach the file together when the outermost batch closes, so a group
// of related keys costs one rewrite of the file instead of one per key. Stores on the same file within one
// process share their data, so a write is seen by every store at once.
class SettingsStore
{
public:
    enum class Type { Bool, Int, Double, String, StringList };

    // The store in AppPaths::configDir(), or on the given file.
    explicit SettingsStore(QString filePath = {});
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    QString filePath() const;
    static QString defaultFilePath();

    // The key's type; none for a key the program does not know.
    static std::optional<Type> typeOf(QAnyStringView key);
    // The default for an absent value; invalid for keys without one.
    static QVariant defaultOf(QAnyStringView key);

    // The stored value; none when absent, unknown or not of the asked type.
    std::optional<bool> readBool(QAnyStringView key) const;
    std::optional<qint64> readInt(QAnyStringView key) const;
    std::optional<double> readDouble(QAnyStringView key) const;
    std::optional<QString> readString(QAnyStringView key) const;
    std::optional<QStringList> readStringList(QAnyStringView key) const;

    // The stored value, else the key's fallback key (speed_bible falls back
    // to the speed of earlier versions), else the key's default (false, 0,
    // empty for keys without one).
    bool boolValue(QAnyStringView key) const;
    qint64 intValue(QAnyStringView key) const;
    double doubleValue(QAnyStringView key) const;
    QString stringValue(QAnyStringView key) const;
    QStringList stringListValue(QAnyStringView key) const;

    // False, writing nothing, for an unknown key or one of another type, a
    // double outside the key's range, or when the file cannot be saved.
    bool setBool(QAnyStringView key, bool value);
    bool setInt(QAnyStringView key, qint64 value);
    bool setDouble(QAnyStringView key, double value);
    bool setString(QAnyStringView key, const QString &value);
    bool setStringList(QAnyStringView key, const QStringList &value);
    bool remove(QAnyStringView key);

    // Holds back the saving of the store's writes until it goes; batches nest.
    class Batch
    {
    public:
        explicit Batch(SettingsStore &store);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        SettingsStore &m_store;
    };

private:
    std::optional<QString> raw(QAnyStringView key, Type type) const;
    bool write(QAnyStringView key, Type type, const QString &text);
    bool save();

    QSettings m_settings;
    int m_batchDepth = 0;
    bool m_unsaved = false;
};

} // namespace lumora
