#include "app/site_setting.h"

#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

namespace {

constexpr auto siteKey = "site";

// Named by path: QSettings' user scope would call an INI file vantrel.ini.
QSettings userSettings() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return {folder + QStringLiteral("/vantrel/vantrel.conf"), QSettings::IniFormat};
}

SiteSetting refused(const QSettings& settings, const std::string& reason) {
    SiteSetting setting;
    setting.error = settings.fileName().toStdString() + ": " + reason;
    return setting;
}

}  // namespace

std::string settingsFilePath() {
    return userSettings().fileName().toStdString();
}

SiteSetting readSiteSetting() {
    const QSettings settings = userSettings();
    if (settings.status() != QSettings::NoError)
        return refused(settings, "the file cannot be read as settings");
    const QVariant value = settings.value(QLatin1String(siteKey));
    if (!value.isValid()) return {};
    // The INI form reads a value with a comma as a list; no site holds one.
    if (value.typeId() != QMetaType::QString)
        return refused(settings, std::string("site: it is not one address"));
    std::string reason;
    SiteSetting setting;
    setting.site = parseSiteAddress(value.toString().toStdString(), reason);
    if (!setting.site) return refused(settings, std::string("site: ") + reason);
    return setting;
}
