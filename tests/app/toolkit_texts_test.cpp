// Qt's own texts in the Chinese window: the context menu of a text box and the
// standard buttons of message boxes and dialogs, before and after Qt's Chinese
// translations are loaded.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTranslator>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>

#include "app/toolkit_start.h"
#include "tests/app/qt_chinese_texts.h"
#include "tests/readable_text.h"

namespace {

// Builds a fresh standard menu on each call, so the texts follow whatever translators are
// installed at that moment; the menu is owned here and deleted on return. Texts come back in menu
// order, separators skipped, each passed through withoutShortcut.
QStringList contextMenuTexts(QLineEdit& edit) {
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator()) texts << withoutShortcut(action->text());
    return texts;
}

// Takes the translations out again, so that the other tests of this process
// see Qt's English texts.
class LoadedTranslations {
public:
    // A null translator means nothing was loaded, and the destructor then does nothing.
    explicit LoadedTranslations(QTranslator* translator) : translator_(translator) {}
    ~LoadedTranslations() {
        if (translator_ == nullptr) return;
        // The translator is removed from the application before it is deleted, so the application
        // never holds a deleted translator.
        QCoreApplication::removeTranslator(translator_);
        delete translator_;
    }
    // Copies are deleted because two of them would delete the same translator.
    LoadedTranslations(const LoadedTranslations&) = delete;
    LoadedTranslations& operator=(const LoadedTranslations&) = delete;
    QTranslator* get() const { return translator_; }

private:
    QTranslator* translator_;
};

// An English text missing from qtChineseTexts yields a placeholder, so it shows up as a failed
// comparison instead of being skipped.
QString chineseOf(const QString& english) {
    const auto found = qtChineseTexts.find(english);
    return found == qtChineseTexts.end() ? QStringLiteral("(no known translation)") : found->second;
}

TEST(ToolkitTexts, ContextMenuOfATextBoxIsChinese) {
    QLineEdit edit;
    // Read before loading, so these texts serve as keys into qtChineseTexts.
    const QStringList english = contextMenuTexts(edit);
    ASSERT_TRUE(english.contains(QStringLiteral("&Copy"))) << english.join(u' ').toStdString();

    const LoadedTranslations loaded(loadToolkitTranslations());
    // When loading returns null, the message names the translation file that was not found.
    ASSERT_NE(loaded.get(), nullptr) << "qtbase_zh_CN.qm (Debian package qt6-translations-l10n)";
    // The loaded translator must be a child of the application instance.
    EXPECT_EQ(loaded.get()->parent(), QCoreApplication::instance());

    const QStringList chinese = contextMenuTexts(edit);
    // Equal counts let items be paired by index, since translation keeps the menu's order.
    ASSERT_EQ(chinese.size(), english.size());
    for (qsizetype i = 0; i < english.size(); ++i) {
        SCOPED_TRACE(english[i].toStdString());
        EXPECT_EQ(chinese[i], chineseOf(english[i]));
    }
    // Checking both the Chinese text and the absence of the English one catches a menu that mixes
    // the two.
    EXPECT_TRUE(chinese.contains(QStringLiteral("复制(&C)")));
    EXPECT_FALSE(chinese.contains(QStringLiteral("&Copy")));
}

TEST(ToolkitTexts, StandardButtonsAreChinese) {
    const QDialogButtonBox::StandardButton buttons[] = {
        QDialogButtonBox::Ok, QDialogButtonBox::Cancel, QDialogButtonBox::Yes,
        QDialogButtonBox::No};
    // What the platform theme calls them in English, asked before loading.
    QStringList english;
    {
        QDialogButtonBox box;
        // Button texts come from the platform theme, so they are read here rather than written
        // out; the box is destroyed at the end of the block.
        for (const auto button : buttons) english << box.addButton(button)->text();
    }

    const LoadedTranslations loaded(loadToolkitTranslations());
    ASSERT_NE(loaded.get(), nullptr) << "qtbase_zh_CN.qm (Debian package qt6-translations-l10n)";
    QDialogButtonBox box;
    QMessageBox message;
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        const auto button = buttons[i];
        // english was filled in the order of buttons, so index i pairs each button with its
        // English text.
        const QString chinese = chineseOf(english[static_cast<qsizetype>(i)]);
        SCOPED_TRACE(english[static_cast<qsizetype>(i)].toStdString());
        EXPECT_EQ(box.addButton(button)->text(), chinese);
        // Relies on the QMessageBox and QDialogButtonBox standard-button enumerations having the
        // same values for these buttons.
        const auto messageButton = static_cast<QMessageBox::StandardButton>(button);
        EXPECT_EQ(message.addButton(messageButton)->text(), chinese);
    }
}

// The box of a refused start speaks Chinese: its sentence, the detail quoted
// after it as given, Qt's translated button; the usage stays behind the box's
// details, in the words stderr gives it.
TEST(ToolkitTexts, TheStartRefusalBoxIsChinese) {
    QString englishOk;
    {
        QMessageBox message;
        // Read in a box of its own before loading, so it is the untranslated text.
        englishOk = message.addButton(QMessageBox::Ok)->text();
    }
    const LoadedTranslations loaded(loadToolkitTranslations());
    ASSERT_NE(loaded.get(), nullptr) << "qtbase_zh_CN.qm (Debian package qt6-translations-l10n)";
    const std::string usage = "usage: vantrel [--site URL]\n";
    // The detail holds a backslash followed by the plain characters x1b, and the informative text
    // must quote it unchanged.
    const auto box = startRefusalBox("unknown option --bogus\\x1b", usage);
    EXPECT_EQ(box->windowTitle().toStdString(), "Vantrel：无法启动");
    EXPECT_EQ(box->text().toStdString(),
              "命令行有误，Vantrel 没有启动。请按下面的详情改正后再启动。");
    EXPECT_EQ(box->informativeText().toStdString(), "详情：“unknown option --bogus\\x1b”");
    EXPECT_EQ(box->detailedText().toStdString(), usage);
    const QList<QAbstractButton*> buttons = box->buttons();
    // The Ok button is found by its standard role, not by its text, because the text is what is
    // under test.
    const auto ok = std::find_if(buttons.begin(), buttons.end(), [&box](QAbstractButton* button) {
        return box->standardButton(button) == QMessageBox::Ok;
    });
    ASSERT_NE(ok, buttons.end());
    EXPECT_EQ((*ok)->text(), chineseOf(englishOk));
}

TEST(ToolkitTexts, WithoutTheTranslationsQtStaysEnglish) {
    QLineEdit edit;
    const QStringList english = contextMenuTexts(edit);
    // With an empty directory as the search path no file is found, so loading must return null.
    const QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const LoadedTranslations loaded(loadToolkitTranslations(empty.path()));
    EXPECT_EQ(loaded.get(), nullptr);
    // The menu, built anew, must still match the texts read before the attempt.
    EXPECT_EQ(contextMenuTexts(edit), english);
    EXPECT_TRUE(english.contains(QStringLiteral("&Copy")));
}

}  // namespace
