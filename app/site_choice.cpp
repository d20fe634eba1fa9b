/*
 * Normalises what the user typed into a site address, then checks, saves and applies it for the
 * site dialog. take runs siteOfTypedText, parseSiteAddress and saveSiteSetting in that order, and
 * stops at the first refusal. It returns that refusal's Chinese text to the dialog. Only a site
 * that is taken changes 标签2. ask gives the dialog a copy of the SiteChoice, so each attempt runs
 * with the same siteFromCommandLine_.
 */
#include "app/site_choice.h"

#include "app/start_options.h"
#include "search/search_address.h"
#include "text/link_text.h"
#include "ui/main_window.h"
#include "ui/program_text.h"
#include "ui/site_dialog.h"
#include "ui/toolkit.h"
#include "ui/window_life.h"

using namespace Qt::StringLiterals;

namespace {

bool holdsSpaceOrControl(std::string_view text) {
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes 0x00 to 0x20 and 0x7F count, so a space anywhere returns the text unchanged for
        // parseSiteAddress to refuse; bytes above 0x7F do not count.
        if (b <= 0x20 || b == 0x7F) return true;
    }
    return false;
}

}  // namespace

std::string siteOfTypedText(std::string_view text) {
    if (holdsSpaceOrControl(text)) return std::string(text);
    const std::string scheme = schemeOf(text);
    const bool web = scheme == "http" || scheme == "https";
    if (!scheme.empty() && text.substr(scheme.size(), 3) == "://") {
        if (!web) return std::string(text);
        // The authority ends where a path, a query or a fragment starts.
        return std::string(text.substr(0, text.find_first_of("/?#", scheme.size() + 3)));
    }
    // "http:example.org" is a scheme mistyped, not a host named "http".
    if (web) return std::string(text);
    return siteOfTypedText("http://" + std::string(text));
}

std::string SiteChoice::take(const std::string& text) const {
    SiteRefusal refusal;
    const std::optional<SiteAddress> site = parseSiteAddress(siteOfTypedText(text), refusal);
    if (!site) return "站点地址无效：" + chineseReason(refusal);
    if (const SettingsProblem problem = saveSiteSetting(*site)) return problem.chinese();
    const std::string shown = site->scheme + "://" + site->authority;
    MainWindow& window = mainWindow();
    // In a --site run the search site is left as it is and only the save is told.
    if (siteFromCommandLine_) {
        setText(window.标签2, programText(u8"已保存搜索站点：") + shown);
        setDetail(window.标签2, programText(u8"已保存搜索站点：") + shown +
                                    programText(u8"，从下次不带 --site 启动时起使用"));
        return {};
    }
    setSearchSite(*site);
    setText(window.标签2, programText(u8"已设置搜索站点：") + shown);
    setDetail(window.标签2,
              programText(u8"已设置搜索站点：") + shown + programText(u8"，从下一次搜索起使用"));
    return {};
}

void SiteChoice::operator()() const {
    const std::string note =
        siteFromCommandLine_
            ? "本次运行使用命令行 --site 指定的站点。这里保存的站点从下次不带 --site 启动时起使用。"
            : std::string();
    // An empty refusal, so the dialog opens with no refusal shown.
    ask({searchSiteText(), note, {}});
}

void SiteChoice::ask(const SiteQuestion& question) const {
    SiteDialog dialog(&mainWindow(), QString::fromStdString(question.site),
                      QString::fromStdString(question.note), [choice = *this](const QString& site) {
                          return QString::fromStdString(choice.take(site.toStdString()));
                      });
    if (!question.refusal.empty()) dialog.showRefusal(QString::fromStdString(question.refusal));
    dialog.exec();
}
