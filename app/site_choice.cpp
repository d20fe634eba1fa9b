#include "app/site_choice.h"

#include "app/start_options.h"
#include "search/search_address.h"
#include "ui/main_window.h"
#include "ui/site_dialog.h"
#include "ui/toolkit.h"
#include "ui/window_life.h"

using namespace Qt::StringLiterals;

std::string SiteChoice::take(const std::string& text) const {
    std::string reason;
    const std::optional<SiteAddress> site = parseSiteAddress(text, reason);
    if (!site) return "站点地址无效：" + reason;
    if (const std::string error = saveSiteSetting(*site); !error.empty())
        return "无法保存设置：" + error;
    if (!siteFromCommandLine_) setSearchSite(*site);
    return {};
}

void SiteChoice::operator()() const {
    const QString note =
        siteFromCommandLine_
            ? u"本次运行使用命令行 --site 指定的站点。这里保存的站点从下次不带 --site 启动时起使用。"_s
            : QString();
    SiteDialog dialog(&mainWindow(), QString::fromStdString(searchSiteText()), note,
                      [choice = *this](const QString& site) {
                          return QString::fromStdString(choice.take(site.toStdString()));
                      });
    dialog.exec();
}
