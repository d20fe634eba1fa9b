#include "actions/status_note.h"

#include <QLabel>
#include <QObject>
#include <QTimer>

#include <string>

#include "ui/toolkit.h"

namespace {

const QString objectNameOfNotes = QStringLiteral("vantrel-status-notes");

// The row actions' part of one status line; it lives as the label's child, so
// a window's notes end with it.
class StatusNotes : public QObject {
public:
    explicit StatusNotes(QLabel* status) : QObject(status), status_(status) {
        setObjectName(objectNameOfNotes);
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, &StatusNotes::giveWay);
    }

    // Found by its name: without Q_OBJECT, findChild would take any QObject child.
    static StatusNotes& of(QLabel* status) {
        auto* notes = dynamic_cast<StatusNotes*>(
            status->findChild<QObject*>(objectNameOfNotes, Qt::FindDirectChildrenOnly));
        return notes ? *notes : *new StatusNotes(status);
    }

    void confirm(std::string_view text) {
        rememberCommandMessage();
        show(text, commandDetail_);
        timer_.start(confirmationShownFor);
    }

    void refuse(std::string_view text, std::string_view detail) {
        timer_.stop();
        rememberCommandMessage();
        show(text, detail);
    }

private:
    // What the line holds, unless a note of ours still shows: then the
    // command's message from before it is kept.
    void rememberCommandMessage() {
        if (noteShown()) return;
        commandText_ = toProgramText(status_->text());
        commandDetail_ = toProgramText(status_->toolTip());
    }

    // `detail` may be the remembered command's detail, so nothing here
    // changes what is remembered.
    void show(std::string_view text, std::string_view detail) {
        setText(status_, text);
        setDetail(status_, detail);
        shown_ = status_->text();
        showing_ = true;
    }

    bool noteShown() const { return showing_ && status_->text() == shown_; }

    void giveWay() {
        if (!noteShown()) return;
        setText(status_, commandText_);
        setDetail(status_, commandDetail_);
        showing_ = false;
    }

    QLabel* status_;
    QTimer timer_;
    std::string commandText_;
    std::string commandDetail_;
    QString shown_;
    bool showing_ = false;
};

}  // namespace

void confirmInStatus(QLabel* status, std::string_view text) {
    StatusNotes::of(status).confirm(text);
}

void refuseInStatus(QLabel* status, std::string_view text, std::string_view detail) {
    StatusNotes::of(status).refuse(text, detail);
}
