// The program's own options, as read from what the toolkit leaves, and the
// settings file: what the reader takes from it, and a save that changes the
// site and leaves every other byte of the user's file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings_file.h"
#include "app/start_options.h"
#include "app/startup.h"
#include "build_config.h"

namespace {

using Action = CommandLine::Action;

// One row of the ParseCommandLine table. An empty `site` means the parse must hold no site, and an
// empty `errorHas` means the error must be exactly empty.
struct Case {
    std::vector<std::string> arguments;
    Action action;
    std::string site;      // scheme://authority read, or empty for none
    std::string errorHas;  // a part of the error, for Action::Fail
};

// Joins scheme and authority with "://" so that a row can name the expected site as one string. It
// returns "" when the parse kept no site, as in the --version row, where a --site given earlier is
// not kept.
std::string siteOf(const CommandLine& commandLine) {
    return commandLine.site ? commandLine.site->scheme + "://" + commandLine.site->authority : "";
}

TEST(ParseCommandLine, ReadsOptionsInOrder) {
    const Case cases[] = {
        {{}, Action::Run, "", ""},
        {{"--help"}, Action::Help, "", ""},
        {{"-h"}, Action::Help, "", ""},
        {{"--version"}, Action::Version, "", ""},
        {{"--site", "https://Example.org:8443/"}, Action::Run, "https://Example.org:8443", ""},
        {{"--site=HTTP://h"}, Action::Run, "http://h", ""},
        {{"--site", "http://[::1]:80"}, Action::Run, "http://[::1]:80", ""},
        {{"--help", "--bogus"}, Action::Help, "", ""},
        {{"--site", "http://h", "--version"}, Action::Version, "", ""},
        {{"--site"}, Action::Fail, "", "--site needs a URL"},
        {{"--site="}, Action::Fail, "", "--site: it does not start with http:// or https://"},
        {{"--site", "http://h/s/"}, Action::Fail, "", "--site: a path is not allowed"},
        {{"--site", "--help"}, Action::Fail, "", "--site: it does not start"},
        {{"--site", "http://a", "--site=http://b"}, Action::Fail, "", "more than once"},
        {{"--bogus"}, Action::Fail, "", "unknown option --bogus"},
        {{"--bogus", "--help"}, Action::Fail, "", "unknown option --bogus"},
        {{"-x"}, Action::Fail, "", "unknown option -x"},
        {{"--Site", "http://h"}, Action::Fail, "", "unknown option --Site"},
        {{"--sites=http://h"}, Action::Fail, "", "unknown option --sites=http://h"},
        {{"stray"}, Action::Fail, "", "unexpected argument stray"},
        {{"--site", "http://h", "http://h"}, Action::Fail, "", "unexpected argument http://h"},
        // "--" ends the options; the window takes no other argument.
        {{"--site=http://h", "--"}, Action::Run, "http://h", ""},
        {{"--", "--help"}, Action::Fail, "", "unexpected argument --help"},
        {{"--version=1"}, Action::Fail, "", "--version takes no value"},
        // A bad site is the first fault, though --help follows.
        {{"--site", "http://h/s/", "--help"}, Action::Fail, "", "--site: a path is not allowed"},
        {{"--site=ftp://h", "--bogus"}, Action::Fail, "", "--site: it does not start"},
    };
    // PrintToString renders the argument vector, so each failure names the row it came from.
    for (const auto& c : cases) {
        const std::string line = testing::PrintToString(c.arguments);
        const CommandLine commandLine = parseCommandLine(c.arguments);
        EXPECT_EQ(commandLine.action, c.action) << line;
        EXPECT_EQ(siteOf(commandLine), c.site) << line;
        // A substring check against an empty `errorHas` would pass on any error, because find("")
        // is always 0. An empty part therefore demands an empty error instead.
        if (c.errorHas.empty()) {
            EXPECT_EQ(commandLine.error, "") << line;
        } else {
            EXPECT_NE(commandLine.error.find(c.errorHas), std::string::npos)
                << line << ": " << commandLine.error;
        }
    }
}

// The usage text is built around the settings path it is given, so the test passes a made-up path
// and looks for it verbatim.
TEST(UsageText, NamesTheOptionsTheSettingsFileTheSiteKeyAndTheBuildSite) {
    const std::string usage = usageText("/some/where/vantrel.conf");
    for (const std::string part : {"usage: vantrel", "--site URL", "--help", "--version",
                                   "/some/where/vantrel.conf", "Ctrl+,"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    EXPECT_NE(usage.find(std::string("http://") + buildConfig::searchHost), std::string::npos);
    // The text must end in a newline so that it prints as whole lines.
    EXPECT_EQ(usage.back(), '\n');
}

// The expected text is built from the compile-time project version macro, so it follows whatever
// version the build was made with.
TEST(VersionText, IsTheProjectVersion) {
    EXPECT_EQ(versionText(), std::string("vantrel ") + VANTREL_PROJECT_VERSION + "\n");
}

// Which line of the file the reader takes the site from, and which lines of
// General it refuses; the other groups are their writers' business.
TEST(SettingsFile, ReaderTakesTheLastSiteLineOfGeneral) {
    // A `site` of nullopt means the reader must report `found` false. The value is compared only
    // when a site is expected.
    struct ReadCase {
        const char* what;
        std::string bytes;
        std::optional<std::string> site;  // none: the file names no site
        std::string errorHas;
    };
    const ReadCase cases[] = {
        {"no file text", "", std::nullopt, ""},
        {"before any group", "site=http://a\n", "http://a", ""},
        {"CRLF, spaces, quotes", "[General]\r\n  site = \"http://a\" \r\n", "http://a", ""},
        {"byte-order mark, no last ending", "\xEF\xBB\xBF[General]\nsite=http://a", "http://a", ""},
        {"another group only", "[Other]\nsite=http://b\n", std::nullopt, ""},
        {"General, then another group", "[General]\nsite=http://a\n[Other]\nsite=http://b\n",
         "http://a", ""},
        {"General twice: the last line wins",
         "site=http://a\n[General]\nsite=http://b\n[Other]\n[General]\nsite=http://c\n[X]\n",
         "http://c", ""},
        {"comments", "[General]\n;site=http://x\n  # site=http://y\n", std::nullopt, ""},
        {"group and key names are exact", "[general]\nsite=http://a\n[General]\nSite=http://b\n",
         std::nullopt, ""},
        {"an empty value", "[General]\nsite=\n", "", ""},
        {"a stray line in another group", "[Other]\nno equals sign\n[General]\nsite=http://a\n",
         "http://a", ""},
        {"a stray line in General", "[General]\nkept=yes\nsite http://a\n", std::nullopt,
         "line 3 of [General] is no setting (KEY=VALUE), comment or group header"},
        {"an empty key", "=http://a\n", std::nullopt, "line 1 of [General] is no setting"},
        {"an unclosed header", "[General\nsite=http://a\n", std::nullopt,
         "line 1 of [General] is no setting"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const GeneralSetting read = readGeneralSetting(c.bytes, "site");
        // `found` has to agree with whether the row expects a site at all, including the
        // empty-value row, which is found with "".
        EXPECT_EQ(read.found, c.site.has_value());
        if (c.site) {
            EXPECT_EQ(read.value, *c.site);
        }
        if (c.errorHas.empty()) {
            EXPECT_EQ(read.error, "");
        } else {
            EXPECT_NE(read.error.find(c.errorHas), std::string::npos) << read.error;
        }
    }
}

// A file in another encoding, or no text at all, is told with the line where
// it stops being UTF-8 text; text in any script is read.
TEST(SettingsFile, BytesThatAreNoUtf8TextAreNamed) {
    using namespace std::string_literals;
    struct TextCase {
        const char* what;
        std::string bytes;
        std::string fault;  // empty: the bytes are settings text
    };
    const TextCase cases[] = {
        {"UTF-16 with its mark", "\xFF\xFE[\0G\0]\0"s,
         "it is UTF-16 text: only UTF-8 text is read"},
        {"UTF-16, big end first", "\xFE\xFF\0["s, "it is UTF-16 text"},
        {"a NUL byte", "[General]\nsite=http://a\n\0\x01"s,
         "line 3 holds a NUL byte: it is not text"},
        {"an executable",
         "\x7F"
         "ELF\x02\x01\x01"s,
         "line 1 holds the control character 0x7F: it is not text"},
        {"a lone carriage return", "a=b\rc=d\n", "line 1 holds the control character 0x0D"},
        {"Latin-1", "[General]\nname=caf\xE9\n", "line 2 holds the byte 0xE9, which is not UTF-8"},
        {"an encoded surrogate", "a=\xED\xA0\x80\n", "line 1 holds the byte 0xED"},
        {"a cut sequence at the end", "a=\xE5\x90", "line 1 holds the byte 0xE5"},
        {"an overlong slash", "a=\xC0\xAF\n", "line 1 holds the byte 0xC0"},
        {"CJK, a tab and U+FFFD", "[General]\r\nname=\t名字\xEF\xBF\xBD\r\n", ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string fault = settingsTextFault(c.bytes);
        if (c.fault.empty()) {
            EXPECT_EQ(fault, "");
        } else {
            EXPECT_TRUE(fault.starts_with(c.fault)) << fault;
        }
        // The reader reports exactly the text fault that settingsTextFault finds, so a file that
        // is not text is refused before any line is parsed.
        EXPECT_EQ(readGeneralSetting(c.bytes, "site").error, fault);
    }
}

namespace fs = std::filesystem;

// Reads the whole file in binary so CRLF and NUL come back as written. A file that cannot be
// opened reads as an empty string.
std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes the parent folders first, writes in binary so line endings stay as given, then sets the
// mode exactly. The stream is a temporary, closed at the end of its statement before the mode is
// set.
void writeBytes(const fs::path& path, const std::string& bytes, fs::perms mode) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    fs::permissions(path, mode);
}

// Names of every entry in a folder. Comparing them with a single name shows that a save left no
// other file beside the settings file.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The settings file of a configuration folder of the test's own.
class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        // Whether the variable was set is kept apart from its value, because qgetenv gives an
        // empty array both for unset and for empty. Restoring with qputenv alone would leave an
        // empty variable where there was none.
        hadConfigHome_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", home_.path().toUtf8());
        // This checks that the program resolves the settings file to home/vantrel/vantrel.conf
        // under the redirected variable, so the paths the cases build are the ones it reads and
        // writes.
        ASSERT_EQ(settingsFilePath(), file().string());
    }
    void TearDown() override {
        if (hadConfigHome_)
            qputenv("XDG_CONFIG_HOME", savedConfigHome_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    fs::path home() const { return home_.path().toStdString(); }
    fs::path folder() const { return home() / "vantrel"; }
    fs::path file() const { return folder() / "vantrel.conf"; }
    // Where a symbolic link at file() leads.
    fs::path linked() const { return home() / "dotfiles" / "vantrel.conf"; }

    // Run before each case so that each starts with no settings folder and no link target.
    // remove_all on a missing path does nothing.
    void clear() const {
        fs::remove_all(folder());
        fs::remove_all(linked().parent_path());
    }

    QTemporaryDir home_;
    bool hadConfigHome_ = false;
    QByteArray savedConfigHome_;
};

// The site every save writes, and the line that save produces when it adds a new line rather than
// editing one. That line is 33 characters long.
const SiteAddress newSite{"https", "new.example.org:8443"};
const std::string newSiteLine = "site=https://new.example.org:8443";
// The size bound named in refusals, 65536 bytes.
constexpr std::size_t largestFile = 64 * 1024;

// A file of `size` bytes, a long comment above an empty General.
std::string paddedFile(std::size_t size) {
    // The result is exactly `size` bytes: 1 for '#', then size−12 'x', then 1 for '\n', then 10
    // for the header. For size 20 that is "#", 8 'x', "\n", "[General]\n". The size must be at
    // least 12.
    const std::string header = "[General]\n";
    return "#" + std::string(size - header.size() - 2, 'x') + "\n" + header;
}

// After a save, every byte but the site line's value is as it was, the mode
// too, nothing is left beside the file, and the reader takes the site saved.
// A save the reader would refuse afterwards, or of a file it refuses now, is
// refused and leaves the file as it was.
TEST_F(SettingsFileTest, SaveChangesOnlyTheSiteAndTheReaderTakesIt) {
    // The new line plus its '\n' adds 34 bytes. So `fits` (65502 bytes) grows to exactly 65536,
    // while `tooLong` (65503 bytes) would grow to 65537, one byte over.
    const std::string fits = paddedFile(largestFile - newSiteLine.size() - 1);
    const std::string tooLong = paddedFile(largestFile - newSiteLine.size());
    struct SaveCase {
        const char* what;
        std::optional<std::string> before;  // none: there is no file (nor folder)
        std::string after;                  // empty: the save is refused
        std::string refusalHas = {};
        bool throughLink = false;  // file() is a relative link to linked()
    };
    // A save edits only the value of the last site line of General and keeps its quotes and
    // spacing. With no site line, the new one goes after General's last setting, using the file's
    // own line ending. With no General at all, a header, the line and a blank line go at the top,
    // after any byte-order mark. Settings before any group count as General. A file without a
    // final line ending gets the line added after a new ending, without one of its own.
    const SaveCase cases[] = {
        {"comments, blank lines, other groups",
         "; mine\n\n[General]\n# the site\nsite=http://old\nlist=a,b\nb=%41 x\n\n[Other]\n"
         "site=http://other\nk = \"v\"\n",
         "; mine\n\n[General]\n# the site\n" + newSiteLine +
             "\nlist=a,b\nb=%41 x\n\n[Other]\nsite=http://other\nk = \"v\"\n"},
        {"quotes and spacing kept", "[General]\n  site = \"http://old\"  \nname=名字\n",
         "[General]\n  site = \"https://new.example.org:8443\"  \nname=名字\n"},
        {"CRLF, no site line", "[General]\r\nkept=yes\r\n\r\n[Other]\r\nx=1\r\n",
         "[General]\r\nkept=yes\r\n" + newSiteLine + "\r\n\r\n[Other]\r\nx=1\r\n"},
        {"no General", "# top\n[Other]\nx=1\n",
         "[General]\n" + newSiteLine + "\n\n# top\n[Other]\nx=1\n"},
        {"no General, CRLF, byte-order mark", "\xEF\xBB\xBF[Other]\r\nx=1\r\n",
         "\xEF\xBB\xBF[General]\r\n" + newSiteLine + "\r\n\r\n[Other]\r\nx=1\r\n"},
        {"settings before any group", "kept=yes\n[Other]\nx=1\n",
         "kept=yes\n" + newSiteLine + "\n[Other]\nx=1\n"},
        {"a General with no setting", "[General]\n# none yet\n\n[Other]\n",
         "[General]\n" + newSiteLine + "\n# none yet\n\n[Other]\n"},
        {"no last line ending", "[General]\nkept=yes", "[General]\nkept=yes\n" + newSiteLine},
        {"a value that is no site is mended", "[General]\nsite=@Invalid()\nk=v\n",
         "[General]\n" + newSiteLine + "\nk=v\n"},
        {"an empty file", "", "[General]\n" + newSiteLine + "\n"},
        {"no file", std::nullopt, "[General]\n" + newSiteLine + "\n"},
        {"several site lines: the last changes",
         "site=http://a\n[General]\nsite=http://b\n[Other]\n[General]\nsite=http://c\nz=1\n",
         "site=http://a\n[General]\nsite=http://b\n[Other]\n[General]\n" + newSiteLine + "\nz=1\n"},
        {"through a symbolic link", "# linked\n[General]\nsite=http://old\n",
         "# linked\n[General]\n" + newSiteLine + "\n", "", true},
        {"a link to no file yet", std::nullopt, "[General]\n" + newSiteLine + "\n", "", true},
        {"just within the bound", fits, fits + newSiteLine + "\n"},
        {"pushed over the bound", tooLong, "", "larger than 64 KiB"},
        {"not UTF-8", "[General]\nname=caf\xE9\n", "", "line 2 holds the byte 0xE9"},
        {"a stray line in General", "[General]\nsite http://old\n", "", "line 2 of [General]"},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        // The bytes live in the link's target when the row goes through a link, so that is the
        // path written and compared.
        const fs::path written = c.throughLink ? linked() : file();
        // A mode of the user's own, which a save must not reset.
        constexpr auto mode =
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
        if (c.before) writeBytes(written, *c.before, mode);
        // The relative target "../dotfiles/vantrel.conf", taken from the vantrel folder, leads to
        // linked(). Both folders are made here so that the "no file yet" row gets a dangling link.
        if (c.throughLink) {
            fs::create_directories(folder());
            fs::create_directories(written.parent_path());
            fs::create_symlink("../dotfiles/vantrel.conf", file());
        }

        const SettingsProblem problem = saveSiteSetting(newSite);
        const std::string refusal = problem.english();
        if (c.after.empty()) {
            EXPECT_TRUE(problem) << c.what;
            // A refusal names file(), which is the link's own path and not its target.
            EXPECT_TRUE(refusal.starts_with(file().string() + ": ")) << refusal;
            EXPECT_NE(refusal.find(c.refusalHas), std::string::npos) << refusal;
            // A refused save must leave the earlier bytes untouched.
            EXPECT_EQ(bytesOf(written), *c.before);
        } else {
            ASSERT_FALSE(problem) << refusal;
            EXPECT_EQ(bytesOf(written), c.after);
            const SiteSetting read = readSiteSetting();
            ASSERT_TRUE(read.site) << read.problem.english();
            EXPECT_EQ(read.site->scheme + "://" + read.site->authority,
                      "https://new.example.org:8443");
        }
        if (c.before) {
            // The mode set before the save must survive it, whether the save changed the file or
            // was refused.
            EXPECT_EQ(fs::status(written).permissions(), mode);
        }
        // The link must still be a link afterwards, and no link may appear where there was none.
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(file())), c.throughLink);
        // Only the settings file may remain in the folder that holds it, so nothing else is left
        // behind beside it.
        EXPECT_EQ(namesIn(written.parent_path()), std::set<std::string>{"vantrel.conf"});
        if (c.throughLink) {
            // In the link rows, the vantrel folder must still hold only the link itself.
            EXPECT_EQ(namesIn(folder()), std::set<std::string>{"vantrel.conf"});
        }
    }
}

// A settings file the reader cannot take is told, naming the file and why,
// never passed over for the build's site: in English for stderr, in Chinese
// for the window with the value refused kept for the site dialog to show.
TEST_F(SettingsFileTest, UnreadableFilesAreToldByName) {
    using namespace std::string_literals;
    // `value` is empty when the file as a whole is refused. When only the site fails, it holds the
    // value as read, with quotes stripped.
    struct UnreadableCase {
        const char* what;
        std::string bytes;
        std::string reason;
        std::string chinese;  // after "设置文件 FILE"
        std::string value;    // the value refused, for a site that is none
    };
    // Text faults are quoted in English inside “” in the Chinese message. A bad site is worded
    // fully in Chinese after the key name.
    const UnreadableCase cases[] = {
        {"UTF-16 with its mark", "\xFF\xFE[\0G\0e\0n\0e\0r\0a\0l\0]\0\n\0s\0i\0t\0e\0=\0h\0\n\0"s,
         "it is UTF-16 text: only UTF-8 text is read",
         " 不是可读的设置文本（“it is UTF-16 text: only UTF-8 text is read”）", ""},
        {"binary junk", "\x1F\x8B\x08\x00\xA5\x5C\x00\x00"s,
         "line 1 holds the control character 0x1F: it is not text",
         " 不是可读的设置文本（“line 1 holds the control character 0x1F: it is not text”）", ""},
        {"a value the settings library wrote for nothing", "[General]\nsite=@Invalid()\n",
         "site: it does not start with http:// or https://",
         " 中的站点 site 无效：地址不是以 http:// 或 https:// 开头", "@Invalid()"},
        {"a bare host", "[General]\nsite=www.example.org\n",
         "site: it does not start with http:// or https://",
         " 中的站点 site 无效：地址不是以 http:// 或 https:// 开头", "www.example.org"},
        {"a bad port", "[General]\nsite = \"http://example.org:0\"\n", "site: the port must be",
         " 中的站点 site 无效：端口必须是", "http://example.org:0"},
        {"a stray line in General", "site\n", "line 1 of [General] is no setting",
         " 不是可读的设置文本（“line 1 of [General] is no setting", ""},
    };
    for (const UnreadableCase& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        // Written with a plain owner mode, so each case reads a file it can open.
        writeBytes(file(), c.bytes, fs::perms::owner_read | fs::perms::owner_write);
        const SiteSetting read = readSiteSetting();
        EXPECT_FALSE(read.site);
        const std::string error = read.problem.english();
        EXPECT_TRUE(error.starts_with(file().string() + ": " + c.reason)) << error;
        const std::string chinese = read.problem.chinese();
        // The Chinese message starts with "设置文件" and the file path, then the case's own wording.
        EXPECT_TRUE(chinese.starts_with("设置文件 " + file().string() + c.chinese)) << chinese;
        EXPECT_EQ(read.value, c.value);
    }
}

// What the site dialog asks when the window opens, from what the settings
// file gave and the build's host, when the command line named no site.
TEST(StartQuestion, AsksForASiteOnlyWhenNoneIsKnown) {
    // Four inputs: no setting, a good named site, a value refused for a non-ASCII mark, and a file
    // that is no settings text.
    SiteSetting none;
    SiteSetting named;
    named.site = SiteAddress{"https", "example.org"};
    named.value = "https://example.org";
    SiteSetting badValue;
    badValue.value = "www.example.org\u202e";
    badValue.problem.kind = SettingsProblem::Kind::badSite;
    badValue.problem.siteRefusal.kind = SiteRefusal::Kind::nonAscii;
    SiteSetting badFile;
    badFile.problem = {SettingsProblem::Kind::notSettings, "it is UTF-16 text", {}};
    const std::string_view ownHost = "search.example.org";

    // No question is asked when the file named a site, or when the build's host is not
    // demoSiteHost and nothing went wrong.
    EXPECT_FALSE(startQuestion(named, demoSiteHost));
    EXPECT_FALSE(startQuestion(none, ownHost)) << "a build with its own site asks nothing";
    EXPECT_FALSE(startQuestion(named, ownHost));

    // Only the demoSiteHost build with nothing known asks from scratch: an empty box, a prompt and
    // no refusal.
    const auto first = startQuestion(none, demoSiteHost);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->note, "请输入要搜索的站点地址，例如 https://example.org");
    EXPECT_EQ(first->site, "");
    EXPECT_EQ(first->refusal, "");

    // A refused value or file leads to a question whatever the build's host.
    for (const std::string_view host : {demoSiteHost, ownHost}) {
        SCOPED_TRACE(host);
        const auto value = startQuestion(badValue, host);
        ASSERT_TRUE(value);
        // Shown escaped: the box holds no mark that turns the text around.
        EXPECT_EQ(value->site, "www.example.org\\u202e");
        EXPECT_EQ(value->refusal, badValue.problem.chinese());
        EXPECT_EQ(value->note, "");
        // For a file that is not settings text, the box offers the build's site, and the refusal
        // shows the file's Chinese problem.
        const auto file = startQuestion(badFile, host);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->site, "http://" + std::string(host));
        EXPECT_EQ(file->refusal, badFile.problem.chinese());
    }
}

}  // namespace
