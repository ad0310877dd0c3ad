/*
 * Keeps profile values in an INI file through QSettings, addressed by section and key. Text and
 * numbers are read back through a common text form, while binary values are stored as byte arrays
 * and kept apart from them by their type. Each access holds the mutex, so one store can be used
 * from several threads, and each write is synced before it reports its result.
 */
#include "platform/qt/QtProfileStore.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace plat {

namespace {

// QSettings takes the part before the slash as the group: "Main" and "Width" give "Main/Width",
// the key Width under [Main].
QString fullKey(std::string_view section, std::string_view key)
{
    return QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size())) + '/' +
           QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// An unquoted INI value with a comma reads back as a list; the profile only knows text.
QString textOf(const QVariant& value)
{
    // The spacing around commas is not preserved: a,b in the file is returned as "a, b".
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

} // namespace

QtProfileStore::QtProfileStore(const std::string& applicationName)
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            kOrganisation, QString::fromStdString(applicationName)))
{
}

QtProfileStore::QtProfileStore(const std::filesystem::path& iniFile)
    : settings_(std::make_unique<QSettings>(QString::fromStdString(iniFile.string()),
                                            QSettings::IniFormat))
{
}

QtProfileStore::~QtProfileStore() = default;

std::string QtProfileStore::getString(std::string_view section, std::string_view key,
                                      std::string_view defaultValue) const
{
    std::lock_guard lock(mutex_);
    const QVariant value = settings_->value(fullKey(section, key));
    // A binary value has no text form here and counts as missing. An empty string that is present
    // is returned as it is, not replaced by the default.
    if (!value.isValid() || value.typeId() == QMetaType::QByteArray)
        return std::string(defaultValue);
    return textOf(value).toStdString();
}

int QtProfileStore::getInt(std::string_view section, std::string_view key, int defaultValue) const
{
    std::lock_guard lock(mutex_);
    const QVariant value = settings_->value(fullKey(section, key));
    if (!value.isValid() || value.typeId() == QMetaType::QByteArray)
        return defaultValue;
    bool ok = false;
    // Going through text treats a number stored by setInt() and one typed into the file alike. "
    // 12 " gives 12; "12px", an empty value or a number too large for int gives the default.
    const int number = textOf(value).trimmed().toInt(&ok);
    return ok ? number : defaultValue;
}

std::optional<std::vector<std::uint8_t>> QtProfileStore::getBinary(std::string_view section,
                                                                   std::string_view key) const
{
    std::lock_guard lock(mutex_);
    const QVariant value = settings_->value(fullKey(section, key));
    // A missing key yields an invalid variant, whose type also differs, so it ends here too. A
    // stored but empty array passes and gives an empty vector, which callers can tell from
    // nullopt.
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    const QByteArray bytes = value.toByteArray();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool QtProfileStore::setString(std::string_view section, std::string_view key,
                               std::string_view value)
{
    std::lock_guard lock(mutex_);
    settings_->setValue(fullKey(section, key), toQString(value));
    // QSettings would otherwise write at a later time, and the status read next could not reflect
    // a failure to write the file.
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

bool QtProfileStore::setInt(std::string_view section, std::string_view key, int value)
{
    std::lock_guard lock(mutex_);
    settings_->setValue(fullKey(section, key), value);
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

bool QtProfileStore::setBinary(std::string_view section, std::string_view key,
                               std::span<const std::uint8_t> value)
{
    std::lock_guard lock(mutex_);
    const QByteArray bytes(reinterpret_cast<const char*>(value.data()),
                           static_cast<qsizetype>(value.size()));
    // Storing a QByteArray, not a QString, is what lets getBinary() recognise the value by its
    // type.
    settings_->setValue(fullKey(section, key), bytes);
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

std::filesystem::path QtProfileStore::fileName() const
{
    std::lock_guard lock(mutex_);
    return settings_->fileName().toStdString();
}

} // namespace plat
