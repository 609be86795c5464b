/*
 * Keeps typed settings as plain text in an INI file and turns them back into values on reading.
 * One table gives each key its type, default, fallback and range; the setters go through write()
 * and the readers through raw(), and both look the key up there and refuse a type that differs. A
 * *Value reader tries the key, then its fallback, then converts the default. Writes and removals
 * change the QSettings object first, then call save() or, while a Batch is open, mark the store as
 * unsaved for the outermost batch to save.
 */
#include "settings/settings_store.h"

#include "platform/app_paths.h"
#include "settings/settings_keys.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QtDebug>
#include <cmath>
#include <limits>

namespace lumora {

namespace {

using Type = SettingsStore::Type;

// Both ends count as inside. NaN fails the comparisons, so it is outside even the default,
// unlimited range.
struct Range
{
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool contains(double v) const { return v >= min && v <= max; }
};

// The speed dialog's slider runs from 0.5 to 2.5: nothing else was ever
// stored by the program, and the player refuses far-off speeds.
constexpr Range kSpeedRange{0.5, 2.5};
constexpr Range kVolumeRange{0.0, 1.0};

// The members are filled by position in keyTable(), so their order matters; a row that leaves out
// the range gets the unlimited one.
struct KeyInfo
{
    Type type;
    QVariant defaultValue; // invalid: no default
    QLatin1StringView fallbackKey; // read when this key is absent
    Range range = {}; // doubles outside it read as absent
};

// Every key the program keeps, with its one type and its default.
const QHash<QString, KeyInfo> &keyTable()
{
    namespace K = SettingsKeys;
    // Built on the first call and constant from then on, which keeps the pointers handed out by
    // keyInfo() valid. An empty second field is an invalid QVariant, meaning no default, which
    // differs from a default of false or an empty list.
    static const QHash<QString, KeyInfo> table{
        {K::tutorialShown, {Type::Bool, false, {}}},
        {K::altEnabled, {Type::Bool, false, {}}},
        {K::altBibleTarget, {Type::Int, qint64(3), {}}},
        {K::altWorshipTarget, {Type::Int, qint64(1), {}}},
        {K::playbackSource, {Type::String, QStringLiteral("bible"), {}}},
        {K::lastTrackIndexBible, {Type::Int, qint64(-1), {}}},
        {K::lastTrackIndexWorship, {Type::Int, qint64(-1), {}}},
        {K::lastPositionBible, {Type::Double, 0.0, {}}},
        {K::lastPositionWorship, {Type::Double, 0.0, {}}},
        {K::lastChapterNameBible, {Type::String, {}, {}}},
        {K::lastChapterNameWorship, {Type::String, {}, {}}},
        {K::lastChapterFolderWorship, {Type::String, {}, {}}},
        {K::lastChapterSerialBible, {Type::String, {}, {}}},
        {K::lastChapterBookBible, {Type::String, {}, {}}},
        {K::lastChapterChapnumBible, {Type::String, {}, {}}},
        {K::lastChapterPcloudIdBible, {Type::Int, {}, {}}},
        {K::speedBible, {Type::Double, 1.0, K::speedLegacy, kSpeedRange}},
        {K::speedWorship, {Type::Double, 1.0, {}, kSpeedRange}},
        {K::speedLegacy, {Type::Double, {}, {}, kSpeedRange}},
        {K::background, {Type::String, QStringLiteral("assets/app_background1.jpg"), {}}},
        {K::hiddenWorshipIds, {Type::StringList, QStringList(), {}}},
        {K::bgmEnabled, {Type::Bool, false, {}}},
        {K::bgmVolume, {Type::Double, 0.15, {}, kVolumeRange}},
        {K::localBgmFolderPath, {Type::String, {}, {}}},
        {K::hiddenBgmPaths, {Type::StringList, QStringList(), {}}},
        {K::localWorshipFolderPath, {Type::String, {}, {}}},
        {K::dlTypes, {Type::StringList, QStringList(), {}}},
        {K::windowX, {Type::Int, {}, {}}},
        {K::windowY, {Type::Int, {}, {}}},
        {K::windowWidth, {Type::Int, {}, {}}},
        {K::windowHeight, {Type::Int, {}, {}}},
        {K::windowMaximized, {Type::Bool, false, {}}},
    };
    return table;
}

// Null for a key that is not in the table; callers must check before using the result.
const KeyInfo *keyInfo(QAnyStringView key)
{
    const auto &table = keyTable();
    const auto it = table.constFind(key.toString());
    return it == table.constEnd() ? nullptr : &*it;
}

// Matches just the two spellings setBool() writes: "True" or "1" in the file reads as absent, not
// as true.
std::optional<bool> parseBool(const QString &s)
{
    if (s == QLatin1String("true"))
        return true;
    if (s == QLatin1String("false"))
        return false;
    return std::nullopt;
}

// Base 10 is fixed, so "0x10" fails, as do "12.5", an empty text and a number too large for 64
// bits.
std::optional<qint64> parseInt(const QString &s)
{
    bool ok = false;
    const qint64 v = s.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

std::optional<double> parseDouble(const QString &s)
{
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

// Lists are kept as a JSON array of texts: INI's own list form cannot tell
// an empty list, a one-item list and a text apart.
std::optional<QStringList> parseList(const QString &s)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(s.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue &v : doc.array()) {
        // One item that is not a text rejects the whole list: ["a",1] reads as absent rather than
        // as a list holding just "a".
        if (!v.isString())
            return std::nullopt;
        out << v.toString();
    }
    return out;
}

// The stored value, else the key's fallback key, else its default (an
// absent default converts to false, 0 or empty).
template <typename T, typename Convert> T valueOrDefault(const SettingsStore &store, QAnyStringView key,
                                                         std::optional<T> (SettingsStore::*read)(QAnyStringView) const,
                                                         Convert convert)
{
    // The reader has already applied the type and range checks, so a bad stored value moves on to
    // the fallback just like a missing one. With speed_bible at "3.0" and speed at "1.5" the
    // result is 1.5; without speed it is the default 1.0.
    if (const auto v = (store.*read)(key))
        return *v;
    const KeyInfo *info = keyInfo(key);
    if (info && !info->fallbackKey.isEmpty()) {
        // The fallback is read with the same typed reader, so it must have the same type as the
        // key. Its own fallback is not followed.
        if (const auto v = (store.*read)(info->fallbackKey))
            return *v;
    }
    return convert(info ? info->defaultValue : QVariant());
}

// An empty list becomes "[]", so a list the user emptied stays distinct from a key that was never
// written.
QString formatList(const QStringList &list)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact));
}

} // namespace

SettingsStore::SettingsStore(QString filePath)
    : m_settings(filePath.isEmpty() ? defaultFilePath() : filePath, QSettings::IniFormat)
{
}

QString SettingsStore::defaultFilePath() { return AppPaths::configDir() + QStringLiteral("/settings.ini"); }

QString SettingsStore::filePath() const { return m_settings.fileName(); }

std::optional<SettingsStore::Type> SettingsStore::typeOf(QAnyStringView key)
{
    const KeyInfo *info = keyInfo(key);
    return info ? std::optional<Type>(info->type) : std::nullopt;
}

QVariant SettingsStore::defaultOf(QAnyStringView key)
{
    const KeyInfo *info = keyInfo(key);
    return info ? info->defaultValue : QVariant();
}

std::optional<QString> SettingsStore::raw(QAnyStringView key, Type type) const
{
    const KeyInfo *info = keyInfo(key);
    // Asking for a key under the wrong type gives the same answer as a missing value, without a
    // warning; write() does log that case.
    if (!info || info->type != type)
        return std::nullopt;
    // Everything is written as text; anything else in the file (a list made
    // by hand, an @Variant) is not a value this program wrote.
    const QVariant v = m_settings.value(key.toString());
    // QSettings returns a string list for an unquoted INI value with commas in it, so the type
    // test catches this before any parser sees it.
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

std::optional<bool> SettingsStore::readBool(QAnyStringView key) const
{
    const auto s = raw(key, Type::Bool);
    return s ? parseBool(*s) : std::nullopt;
}

std::optional<qint64> SettingsStore::readInt(QAnyStringView key) const
{
    const auto s = raw(key, Type::Int);
    return s ? parseInt(*s) : std::nullopt;
}

std::optional<double> SettingsStore::readDouble(QAnyStringView key) const
{
    const auto s = raw(key, Type::Double);
    const std::optional<double> v = s ? parseDouble(*s) : std::nullopt;
    // The lookup cannot give null here: v holds a value only after raw() has found the key in the
    // table.
    if (!v || !keyInfo(key)->range.contains(*v))
        return std::nullopt;
    return v;
}

std::optional<QString> SettingsStore::readString(QAnyStringView key) const { return raw(key, Type::String); }

std::optional<QStringList> SettingsStore::readStringList(QAnyStringView key) const
{
    const auto s = raw(key, Type::StringList);
    return s ? parseList(*s) : std::nullopt;
}

bool SettingsStore::boolValue(QAnyStringView key) const
{
    return valueOrDefault<bool>(*this, key, &SettingsStore::readBool, [](const QVariant &v) { return v.toBool(); });
}

qint64 SettingsStore::intValue(QAnyStringView key) const
{
    return valueOrDefault<qint64>(*this, key, &SettingsStore::readInt,
                                  [](const QVariant &v) { return qint64(v.toLongLong()); });
}

double SettingsStore::doubleValue(QAnyStringView key) const
{
    return valueOrDefault<double>(*this, key, &SettingsStore::readDouble,
                                  [](const QVariant &v) { return v.toDouble(); });
}

QString SettingsStore::stringValue(QAnyStringView key) const
{
    return valueOrDefault<QString>(*this, key, &SettingsStore::readString,
                                   [](const QVariant &v) { return v.toString(); });
}

QStringList SettingsStore::stringListValue(QAnyStringView key) const
{
    return valueOrDefault<QStringList>(*this, key, &SettingsStore::readStringList,
                                       [](const QVariant &v) { return v.toStringList(); });
}

bool SettingsStore::write(QAnyStringView key, Type type, const QString &text)
{
    const KeyInfo *info = keyInfo(key);
    if (!info || info->type != type) {
        qWarning() << "settings: refused to write" << key.toString() << "as another type or unknown key";
        return false;
    }
    // Readers see the new value from here on, even while an open batch delays the file.
    m_settings.setValue(key.toString(), text);
    if (m_batchDepth > 0) {
        m_unsaved = true;
        // True means the value was accepted; whether the file could be saved is not known until
        // the batch closes.
        return true;
    }
    return save();
}

SettingsStore::Batch::Batch(SettingsStore &store)
    : m_store(store)
{
    // The batch keeps a reference to the store, so the store must outlive it.
    ++m_store.m_batchDepth;
}

SettingsStore::Batch::~Batch()
{
    // An inner batch takes the depth from 2 to 1 and saves nothing; the outer one takes it to 0
    // and saves, provided something was written or removed meanwhile. A failure here reaches the
    // log but no caller, since a destructor returns nothing.
    if (--m_store.m_batchDepth == 0 && m_store.m_unsaved) {
        m_store.m_unsaved = false;
        m_store.save();
    }
}

bool SettingsStore::save()
{
    // setValue() and remove() report no errors, so sync() has to try the file before status() can
    // tell whether saving worked.
    m_settings.sync();
    if (m_settings.status() != QSettings::NoError) {
        qWarning() << "settings: cannot save" << m_settings.fileName();
        return false;
    }
    return true;
}

bool SettingsStore::setBool(QAnyStringView key, bool value)
{
    return write(key, Type::Bool, value ? QStringLiteral("true") : QStringLiteral("false"));
}

bool SettingsStore::setInt(QAnyStringView key, qint64 value) { return write(key, Type::Int, QString::number(value)); }

bool SettingsStore::setDouble(QAnyStringView key, double value)
{
    const KeyInfo *info = keyInfo(key);
    // An unknown key passes this test on purpose of the null check and is refused by write(),
    // which logs it. A value out of range, such as a speed of 3.0, is refused here without a log
    // line.
    if (!std::isfinite(value) || (info && !info->range.contains(value)))
        return false;
    // The shortest form that parses back to the same double keeps the file readable: 0.15 is
    // stored as "0.15", with no loss on reading.
    return write(key, Type::Double, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

bool SettingsStore::setString(QAnyStringView key, const QString &value)
{
    // A null text would be stored as an invalid value; store it as empty.
    return write(key, Type::String, value.isNull() ? QString::fromLatin1("") : value);
}

bool SettingsStore::setStringList(QAnyStringView key, const QStringList &value)
{
    return write(key, Type::StringList, formatList(value));
}

// Takes no type, unlike the setters. Afterwards the *Value readers give the fallback or the
// default again.
bool SettingsStore::remove(QAnyStringView key)
{
    const KeyInfo *info = keyInfo(key);
    if (!info)
        return false;
    m_settings.remove(key.toString());
    if (m_batchDepth > 0) {
        m_unsaved = true;
        return true;
    }
    return save();
}

} // namespace lumora
