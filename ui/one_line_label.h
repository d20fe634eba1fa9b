// A label of the window: one line as drawn, its defined colour kept readable
// on the background actually drawn, and read by a screen reader as it shows.
#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

// A label that always draws its caption on one line, like a static control with
// single-line drawing: a line break in the text does not start a new line. A
// screen reader reads it as drawn, and follows its text as it changes.
class OneLineLabel : public QLabel {
    Q_OBJECT

public:
    explicit OneLineLabel(QWidget* parent = nullptr);

    // The caption as drawn: text() with its carriage returns and line feeds left out.
    QString displayText() const;

    // The colour the definition gives the caption, kept wherever it can be
    // read on the background drawn. Where it cannot, black gives way to the
    // palette's text colour (or white); any other colour, such as red, takes a
    // darker or lighter shade of itself, only as far as it takes to be read.
    void setDefinedColour(QColor colour);

    // A status line: read by screen readers as a status bar, which tells them
    // when its text changes.
    void setStatusLine(bool statusLine) { statusLine_ = statusLine; }
    bool isStatusLine() const { return statusLine_; }

    // What a screen reader reads while the caption is blank; the accessible
    // description stays free for the detail behind a caption.
    void setBlankName(const QString& name) { blankName_ = name; }
    const QString& blankName() const { return blankName_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColour();

    QString blankName_;
    QColor definedColour_;
    bool statusLine_ = false;
};
