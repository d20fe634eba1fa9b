// The small dialog behind Ctrl+,: the site the searches go to, edited and
// checked before it is taken. What "taken" means (checked, saved, used) is
// the caller's; the dialog only shows its answer.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

class SiteDialog : public QDialog {
    Q_OBJECT

public:
    // Takes the text the user confirms; returns why it is refused, or the
    // empty text when it was taken.
    using Taker = std::function<QString(const QString& site)>;

    // `site` is the site in use; `note`, when not empty, is shown above the box.
    SiteDialog(QWidget* parent, const QString& site, const QString& note, Taker take);

    QLineEdit* siteBox = nullptr;
    QLabel* noteLabel = nullptr;
    // Why the last value was refused; hidden until one was.
    QLabel* refusalLabel = nullptr;
    QDialogButtonBox* buttons = nullptr;

    // Shows why a value is refused below the box, and makes it the box's
    // accessible description; the empty text hides it.
    void showRefusal(const QString& refusal);

private:
    void confirm();

    Taker take_;
};
