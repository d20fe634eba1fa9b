#include "app/site_choice.h"

#include "app/start_options.h"
#include "search/search_address.h"
#include "ui/main_window.h"
#include "ui/site_dialog.h"
#include "ui/toolkit.h"
#include "ui/window_life.h"

using namespace Qt::StringLiterals;

namespace {

bool commandLineSite = false;

}  // namespace

void setSiteFromCommandLine(bool given) {
    commandLineSite = given;
}

bool siteFromCommandLine() {
    return commandLineSite;
}

std::string takeSiteFromWindow(const std::string& text) {
    std::string reason;
    const std::optional<SiteAddress> site = parseSiteAddress(text, reason);
    if (!site) return "站点地址无效：" + reason;
    if (const std::string error = saveSiteSetting(*site); !error.empty())
        return "无法保存设置：" + error;
    if (!commandLineSite) setSearchSite(*site);
    return {};
}

void onSiteKeyPressed() {
    const QString note =
        commandLineSite
            ? u"本次运行使用命令行 --site 指定的站点。这里保存的站点从下次不带 --site 启动时起使用。"_s
            : QString();
    SiteDialog dialog(&mainWindow(), QString::fromStdString(searchSiteText()), note,
                      [](const QString& site) {
                          return QString::fromStdString(takeSiteFromWindow(site.toStdString()));
                      });
    dialog.exec();
}
