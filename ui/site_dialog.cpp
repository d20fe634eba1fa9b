/*
 * A dialog with an optional note, a labelled edit box, a red line for refusals, and OK and Cancel.
 * OK hands the trimmed text to the caller's Taker: an empty answer accepts the dialog, while any
 * other text is shown as the refusal and the dialog stays open. Cancel rejects without calling the
 * Taker.
 */
#include "ui/site_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

SiteDialog::SiteDialog(QWidget* parent, const QString& site, const QString& note, Taker take)
    : QDialog(parent), take_(std::move(take)) {
    setObjectName(u"搜索站点"_s);
    setWindowTitle(u"搜索站点"_s);
    auto* layout = new QVBoxLayout(this);

    noteLabel = new QLabel(note, this);
    noteLabel->setObjectName(u"noteLabel"_s);
    noteLabel->setWordWrap(true);
    // Hidden when empty, so the layout gives it no room.
    noteLabel->setVisible(!note.isEmpty());
    layout->addWidget(noteLabel);

    auto* prompt = new QLabel(u"站点地址（如 https://example.org，可带端口）："_s, this);
    layout->addWidget(prompt);
    siteBox = new QLineEdit(site, this);
    siteBox->setObjectName(u"siteBox"_s);
    siteBox->setAccessibleName(u"站点地址"_s);
    siteBox->setPlaceholderText(u"https://example.org"_s);
    // As wide as a short note, so that it reads on one line; a longer one wraps.
    siteBox->setMinimumWidth(
        std::clamp(noteLabel->fontMetrics().horizontalAdvance(note), 360, 600));
    // Ties the prompt to the box as its label.
    prompt->setBuddy(siteBox);
    layout->addWidget(siteBox);

    refusalLabel = new QLabel(this);
    refusalLabel->setObjectName(u"refusalLabel"_s);
    refusalLabel->setWordWrap(true);
    // Plain text, so a refusal that quotes the user's input is never read as markup.
    refusalLabel->setTextFormat(Qt::PlainText);
    QPalette red = refusalLabel->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    refusalLabel->setPalette(red);
    refusalLabel->hide();
    layout->addWidget(refusalLabel);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &SiteDialog::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // SetFixedSize resizes the dialog to its contents whenever the refusal shows or hides, and
    // stops the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void SiteDialog::showRefusal(const QString& refusal) {
    refusalLabel->setText(refusal);
    refusalLabel->setVisible(!refusal.isEmpty());
    // A screen reader reads the refusal with the box it is about.
    siteBox->setAccessibleDescription(refusal);
}

void SiteDialog::confirm() {
    // Leading and trailing spaces are dropped before the Taker sees the text; the box itself keeps
    // them.
    const QString refusal = take_(siteBox->text().trimmed());
    if (refusal.isEmpty()) {
        accept();
        return;
    }
    // Stays open with the value, so the user can mend it.
    showRefusal(refusal);
    siteBox->setFocus();
}
